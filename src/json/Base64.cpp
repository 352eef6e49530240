/*
 * Converts bytes to Base64 and back through tables built at compile time. Encoding takes 3 bytes
 * at a time as two 12-bit halves and pads the remainder; decoding first works out the exact output
 * size from the padding, then checks and unpacks 4 characters at a time.
 */
#include "json/Base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace kd {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  // -1 marks a byte outside the alphabet, '=' included; decodeBase64 relies on its sign.
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr auto kDecode = makeDecodeTable();

// The two characters of every 12-bit value: one look-up per half of a 3-byte group
// instead of one per character.
constexpr std::array<std::array<char, 2>, 4096> makePairTable() {
  std::array<std::array<char, 2>, 4096> table{};
  for (int i = 0; i < 4096; ++i) table[static_cast<std::size_t>(i)] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return table;
}
constexpr auto kPairs = makePairTable();

}  // namespace

void encodeBase64(const unsigned char* data, std::size_t size, char* out) {
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
    // "foo" is 0x666f6f: the upper half 0x666 holds 25 and 38, "Zm", and the lower half 0xf6f
    // holds 61 and 47, "9v".
    std::memcpy(out, kPairs[v >> 12].data(), 2);
    std::memcpy(out + 2, kPairs[v & 0xfff].data(), 2);
    out += 4;
  }
  // One byte left gives two characters and "==", two give three and "=": "f" becomes "Zg==".
  if (const std::size_t rest = size - i; rest > 0) {
    std::uint32_t v = std::uint32_t{data[i]} << 16;
    if (rest == 2) v |= std::uint32_t{data[i + 1]} << 8;
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    *out++ = '=';
  }
}

std::optional<QByteArray> decodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // A text that is not empty has at least 4 characters here, so the second from the end exists.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  QByteArray bytes(static_cast<qsizetype>(text.size() / 4 * 3 - padding), Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t groups = text.size() / 4;
  for (std::size_t g = 0; g < groups; ++g, in += 4) {
    const bool last = g + 1 == groups;
    const int pad = last ? static_cast<int>(padding) : 0;
    const int a = kDecode[in[0]], b = kDecode[in[1]];
    const int c = pad >= 2 ? 0 : kDecode[in[2]];
    const int d = pad >= 1 ? 0 : kDecode[in[3]];
    // The OR is negative as soon as one value is -1. Padding counts as 0 only at the end of the
    // last group, so a '=' anywhere else is refused.
    if ((a | b | c | d) < 0) return std::nullopt;
    const std::uint32_t v =
        (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | std::uint32_t(d);
    *out++ = static_cast<unsigned char>(v >> 16);
    if (pad < 2) *out++ = static_cast<unsigned char>(v >> 8);
    if (pad < 1) *out++ = static_cast<unsigned char>(v);
  }
  return bytes;
}

}  // namespace kd
