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

// Deflate's bits, least significant first, for a stream written by hand.
class DeflateBits {
 public:
  void put(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) putBit((value >> i) & 1);
  }
  // A Huffman code goes most significant bit first.
  void putCode(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) putBit((code >> i) & 1);
  }
  // A literal byte in the fixed code.
  void literal(std::uint8_t v) { v < 144 ? putCode(0x30u + v, 8) : putCode(0x190u + (v - 144u), 9); }
  // A copy of the previous byte `length` times (3 to 258) in the fixed code.
  void repeat(int length) {
    static constexpr int base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    int i = 28;
    while (base[i] > length) --i;
    const int symbol = 257 + i;
    symbol < 280 ? putCode(std::uint32_t(symbol - 256), 7) : putCode(std::uint32_t(0xc0 + symbol - 280), 8);
    put(std::uint32_t(length - base[i]), extra[i]);
    putCode(0, 5);  // distance 1
  }
  QByteArray finish() {
    if (used_ > 0) bytes_ += char(current_);
    return bytes_;
  }

 private:
  void putBit(std::uint32_t bit) {
    current_ |= bit << used_;
    if (++used_ == 8) {
      bytes_ += char(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  QByteArray bytes_;
  std::uint32_t current_ = 0;
  int used_ = 0;
};

// A width × height PNG of one opaque colour, written without drawing it: each row is
// its first pixel and "same as the pixel before" after it, compressed by hand into
// runs, so even a 100-megapixel file takes a moment and a few megabytes.
inline QByteArray flatPng(std::uint32_t width, std::uint32_t height, QRgb colour) {
  const std::uint8_t row[] = {1 /* the Sub filter */, std::uint8_t(qRed(colour)), std::uint8_t(qGreen(colour)),
                              std::uint8_t(qBlue(colour))};
  const std::uint64_t zeros = 3 * std::uint64_t(width) - 3;
  DeflateBits bits;
  bits.put(1, 1);  // the final block
  bits.put(1, 2);  // in the fixed code
  constexpr std::uint64_t kMod = 65521;
  std::uint64_t a = 1, b = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (const std::uint8_t v : row) {
      bits.literal(v);
      a = (a + v) % kMod;
      b = (b + a) % kMod;
    }
    std::uint64_t left = zeros;
    if (left > 0) {
      bits.literal(0);
      --left;
    }
    while (left >= 3) {
      // Never leave one or two bytes, which no copy can carry.
      const std::uint64_t take = left > 258 && left - 258 < 3 ? left - 3 : std::min<std::uint64_t>(left, 258);
      bits.repeat(int(take));
      left -= take;
    }
    for (; left > 0; --left) bits.literal(0);
    b = (b + zeros % kMod * a) % kMod;
  }
  bits.putCode(0, 7);  // end of block
  QByteArray zlib = QByteArray("\x78\x01", 2) + bits.finish() + QByteArray(4, '\0');
  putBigEndian(zlib, zlib.size() - 4, std::uint32_t(b << 16 | a));

  const auto chunk = [](const char* type, const QByteArray& data) {
    QByteArray out(4, '\0');
    putBigEndian(out, 0, std::uint32_t(data.size()));
    out += QByteArray(type, 4) + data + QByteArray(4, '\0');
    putBigEndian(out, out.size() - 4, pngCrc(QByteArrayView(out).sliced(4, data.size() + 4)));
    return out;
  };
  QByteArray header(13, '\0');
  putBigEndian(header, 0, width);
  putBigEndian(header, 4, height);
  header[8] = 8;  // bits a channel
  header[9] = 2;  // RGB
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", {});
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
