// Files for the import tests: written into a test folder, hostile ones included.
#pragma once

#include "artwork/compositor/TestPixels.h"
#include "testing/TestFolder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kd::testing {

inline QByteArray encoded(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return data;
}

inline void putBigEndian(QByteArray& bytes, qsizetype at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (24 - 8 * i)) & 0xff);
}

// The CRC a PNG chunk ends with, of its type and data.
inline std::uint32_t pngCrc(QByteArrayView typeAndData) {
  std::uint32_t crc = 0xffffffff;
  for (const char c : typeAndData) {
    crc ^= std::uint8_t(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// A PNG whose header declares width × height pixels over the data of a 1 × 1 image, so a
// reader that trusts the header would allocate the whole size.
inline QByteArray pngDeclaring(std::uint32_t width, std::uint32_t height) {
  QByteArray png = pngData(filledImage(1, 1, 0xffff0000));
  // Signature (8), IHDR length (4), "IHDR" (4), width, height, then 5 bytes and the CRC.
  putBigEndian(png, 16, width);
  putBigEndian(png, 20, height);
  putBigEndian(png, 29, pngCrc(QByteArrayView(png).sliced(12, 17)));
  return png;
}

// The PNG data of `image` with an eXIf chunk of `exif` right after its header.
inline QByteArray pngWithExif(const QImage& image, const QByteArray& exif) {
  QByteArray chunk(4, '\0');
  putBigEndian(chunk, 0, std::uint32_t(exif.size()));
  chunk += "eXIf" + exif + QByteArray(4, '\0');
  putBigEndian(chunk, chunk.size() - 4, pngCrc(QByteArrayView(chunk).sliced(4, exif.size() + 4)));
  QByteArray png = pngData(image);
  // Signature (8), then the IHDR chunk: length, type, 13 bytes of data and the CRC.
  return png.insert(8 + 25, chunk);
}

// Exif data whose first image directory holds one Orientation entry of `value`.
inline QByteArray exifOrientation(std::uint16_t value, bool bigEndian) {
  const auto bytes = [&](std::initializer_list<std::uint8_t> bigEndianBytes) {
    QByteArray out;
    for (const std::uint8_t b : bigEndianBytes) out += char(b);
    if (!bigEndian) std::reverse(out.begin(), out.end());
    return out;
  };
  return QByteArray(bigEndian ? "MM" : "II") + bytes({0, 42}) + bytes({0, 0, 0, 8}) + bytes({0, 1}) +
         bytes({0x01, 0x12}) + bytes({0, 3}) + bytes({0, 0, 0, 1}) +
         // A short value sits at the start of the entry's four value bytes.
         bytes({std::uint8_t(value >> 8), std::uint8_t(value)}) + QByteArray(2, '\0') + bytes({0, 0, 0, 0});
}

// An ICNS file of PNG entries, each (type, image), in order.
inline QByteArray icnsFile(const std::vector<std::pair<const char*, QImage>>& entries) {
  auto bigEndian = [](std::uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (24 - 8 * i)) & 0xff);
    return b;
  };
  QByteArray body;
  for (const auto& [type, image] : entries) {
    const QByteArray png = pngData(image);
    body += QByteArray(type, 4) + bigEndian(std::uint32_t(png.size() + 8)) + png;
  }
  return "icns" + bigEndian(std::uint32_t(body.size() + 8)) + body;
}

}  // namespace kd::testing
