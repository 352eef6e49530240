/*
 * Builds the key path from the innermost part outwards and rebuilds the full text after each step,
 * so that what() only returns a stored string.
 */
#include "json/JsonError.h"

namespace kd {

JsonError::JsonError(std::string message) : std::runtime_error(message), message_(std::move(message)) { rebuild(); }

void JsonError::prependKey(std::string_view key) {
  // A dot separates two keys but not a key and an index: "list" before "[1].size" gives
  // "list[1].size".
  path_ = path_.empty() || path_.front() == '[' ? std::string(key) + path_ : std::string(key) + "." + path_;
  rebuild();
}

void JsonError::prependIndex(std::size_t index) {
  path_ = "[" + std::to_string(index) + "]" + (path_.empty() || path_.front() == '[' ? "" : ".") + path_;
  rebuild();
}

void JsonError::rebuild() { full_ = path_.empty() ? message_ : path_ + ": " + message_; }

}  // namespace kd
