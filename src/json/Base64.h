// Standard Base64 (RFC 4648, with padding), as byte data is stored in JSON files.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <string_view>

namespace kd {

constexpr std::size_t base64Length(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

// Writes base64Length(size) characters to `out`.
void encodeBase64(const unsigned char* data, std::size_t size, char* out);

// The decoded bytes, or nothing when `text` is not strict padded Base64 (no whitespace).
std::optional<QByteArray> decodeBase64(std::string_view text);

}  // namespace kd
