/*
 * Builds JSON text by appending to one string, with a single flag that says whether the next value
 * needs a comma in front of it. Writing a value or closing a container sets the flag; opening a
 * container or writing a key clears it. Nesting is not checked, so callers must pair the begin and
 * end calls and write a key before each member's value. Text and numbers are checked before
 * anything is appended, so a refused value leaves the output as it was.
 */
#include "json/JsonWriter.h"

#include "json/Base64.h"
#include "json/JsonError.h"

#include <QByteArrayView>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace kd {
namespace {

// Writing into fresh memory faults in one small page at a time, which for a list of
// large icons costs more than encoding it. Large outputs ask for huge pages instead;
// this is advice, and where the system declines it nothing changes.
constexpr std::size_t kHugePagesFrom = std::size_t{8} << 20;

void adviseHugePages(std::string& buffer) {
  if (buffer.capacity() < kHugePagesFrom) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
  // The advice call needs a page-aligned address, so the start is rounded up and the end down to
  // stay inside the buffer: with 4096-byte pages, a start of 5000 gives 8192.
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t last = (start + buffer.capacity()) / page * page;
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

void JsonWriter::reserve(std::size_t bytes) {
  if (bytes <= out_.capacity()) return;
  // A new buffer is advised before the old text is copied in, so no page of it is
  // touched first.
  std::string grown;
  grown.reserve(bytes);
  adviseHugePages(grown);
  grown.append(out_);
  out_ = std::move(grown);
}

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
  // The name takes its comma and escaping from string(); the flag it leaves set must be cleared,
  // or the value would follow the colon with a comma.
  string(name);
  out_ += ':';
  needsComma_ = false;
}

void JsonWriter::number(double value) {
  if (!std::isfinite(value)) throw JsonError("not a finite number");
  beforeValue();
  // The longest shortest-form double takes 24 characters, as in -2.2250738585072014e-308, so the
  // conversion cannot run out of room.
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
  if (!QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8()) {
    throw JsonError("not valid UTF-8");
  }
  beforeValue();
  out_ += '"';
  // Start of the run not yet copied. For a"b the quote at index 1 copies a, writes the escape and
  // moves this to 2; the last run is copied after the loop.
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that the bytes of multi-byte characters, 0x80 and up, are not taken for control
    // characters.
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
  const auto size = static_cast<std::size_t>(bytes.size());
  // The 1 is the closing quote. Growing to at least double keeps a long list of values from
  // copying the text each time, and going through reserve() gets a large buffer its advice before
  // it is filled.
  const std::size_t needed = out_.size() + base64Length(size) + 1;
  if (needed > out_.capacity()) reserve(std::max(needed, 2 * out_.capacity()));
  const std::size_t start = out_.size();
  out_.resize(start + base64Length(size));
  encodeBase64(reinterpret_cast<const unsigned char*>(bytes.constData()), size, out_.data() + start);
  out_ += '"';
}

}  // namespace kd
