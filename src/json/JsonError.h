// The error of a JSON file that cannot be decoded or encoded, with the key path of
// the value at fault.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kd {

// A decoding or encoding failure. what() is "<key path>: <message>", for example
// "[2].style.emblemSize: missing".
class JsonError : public std::runtime_error {
 public:
  explicit JsonError(std::string message);

  const std::string& path() const { return path_; }
  const std::string& message() const { return message_; }

  // Adds an object key or an array index in front of the path, on the way out of a
  // nested value.
  void prependKey(std::string_view key);
  void prependIndex(std::size_t index);
  const char* what() const noexcept override { return full_.c_str(); }

 private:
  void rebuild();

  std::string path_;
  std::string message_;
  std::string full_;
};

}  // namespace kd
