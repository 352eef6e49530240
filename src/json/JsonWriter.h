// A compact streaming JSON writer. Keys come out in the order they are written,
// numbers in their shortest round-trip form (whole numbers without a fraction), and
// byte data is Base64-encoded straight into the output.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

class JsonWriter {
 public:
  JsonWriter() = default;

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // Throws JsonError for a name that is not valid UTF-8.
  void key(std::string_view name);

  // Throws JsonError for a number that is not finite: a file never holds null in
  // place of a number.
  void number(double value);
  void integer(std::int64_t value);
  void boolean(bool value);
  // Throws JsonError for text that is not valid UTF-8, which no reader would take back.
  void string(std::string_view text);
  void base64(const QByteArray& bytes);
  void null();

  // Reserves room for output of about `bytes` bytes.
  void reserve(std::size_t bytes);
  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void beforeValue();

  std::string out_;
  bool needsComma_ = false;
};

}  // namespace kd
