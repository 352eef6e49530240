// Files for the import tests: written into a test folder, hostile ones included.
#pragma once

#include "artwork/compositor/TestPixels.h"
#include "testing/TestFolder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cstdint>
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

// A PNG whose header declares width × height pixels over the data of a 1 × 1 image, so a
// reader that trusts the header would allocate the whole size.
inline QByteArray pngDeclaring(std::uint32_t width, std::uint32_t height) {
  QByteArray png = pngData(filledImage(1, 1, 0xffff0000));
  auto put = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = char((v >> (24 - 8 * i)) & 0xff);
  };
  // Signature (8), IHDR length (4), "IHDR" (4), width, height, then 5 bytes and the CRC.
  put(16, width);
  put(20, height);
  std::uint32_t crc = 0xffffffff;
  for (int i = 12; i < 29; ++i) {
    crc ^= std::uint8_t(png[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  put(29, ~crc);
  return png;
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
