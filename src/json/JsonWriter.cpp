#include "json/JsonWriter.h"

#include "json/Base64.h"
#include "json/JsonError.h"

#include <charconv>
#include <cmath>

namespace kd {

void JsonWriter::beforeValue() {
  if (needsComma_) out_ += ',';
  needsComma_ = true;
}

void JsonWriter::beginObject() {
  beforeValue();
  out_ += '{';
  needsComma_ = false;
}

void JsonWriter::endObject() {
  out_ += '}';
  needsComma_ = true;
}

void JsonWriter::beginArray() {
  beforeValue();
  out_ += '[';
  needsComma_ = false;
}

void JsonWriter::endArray() {
  out_ += ']';
  needsComma_ = true;
}

void JsonWriter::key(std::string_view name) {
  string(name);
  out_ += ':';
  needsComma_ = false;
}

void JsonWriter::number(double value) {
  if (!std::isfinite(value)) throw JsonError("not a finite number");
  beforeValue();
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
}

void JsonWriter::integer(std::int64_t value) {
  beforeValue();
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::null() {
  beforeValue();
  out_ += "null";
}

void JsonWriter::string(std::string_view text) {
  beforeValue();
  out_ += '"';
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out_.append(text, plainFrom, i - plainFrom);
    plainFrom = i + 1;
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      case '\b':
        out_ += "\\b";
        break;
      case '\f':
        out_ += "\\f";
        break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out_.append(escaped, sizeof escaped);
      }
    }
  }
  out_.append(text, plainFrom);
  out_ += '"';
}

void JsonWriter::base64(const QByteArray& bytes) {
  beforeValue();
  out_ += '"';
  const std::size_t start = out_.size();
  const auto size = static_cast<std::size_t>(bytes.size());
  out_.resize(start + base64Length(size));
  encodeBase64(reinterpret_cast<const unsigned char*>(bytes.constData()), size, out_.data() + start);
  out_ += '"';
}

}  // namespace kd
