// Decoding and encoding whole JSON documents and files through the records' own
// encodeJson/decodeJson functions.
#pragma once

#include "json/FileIO.h"
#include "json/JsonCodec.h"

#include <string>
#include <string_view>

namespace kd {

// What the parser does with a string that is not valid UTF-8: fail the document, or
// keep its bytes for a reader that refuses such values one at a time.
enum class InvalidUtf8 { refuse, keep };

// Parses a JSON document. Throws JsonError for text that is not JSON.
JsonValue parseJson(std::string_view text, InvalidUtf8 invalidUtf8 = InvalidUtf8::refuse);

template <class T>
T decodeJsonText(std::string_view text, DecodeContext& context) {
  const JsonValue document = parseJson(text);
  T value{};
  decodeJson(document, value, context);
  return value;
}

template <class T>
T decodeJsonText(std::string_view text) {
  DecodeContext context;
  return decodeJsonText<T>(text, context);
}

template <class T>
std::string encodeJsonText(const T& value, std::size_t sizeHint = 0) {
  JsonWriter writer;
  writer.reserve(sizeHint);
  encodeJson(writer, value);
  return writer.take();
}

// The same JSON text with every object's keys in code-point order: one text for equal
// values whatever order their keys were written in. Throws JsonError for text that is
// not JSON.
std::string sortedJsonText(std::string_view text);

template <class T>
std::string encodeSortedJsonText(const T& value) {
  return sortedJsonText(encodeJsonText(value));
}

// Reads and parses a JSON file as it is read, without holding its text. Throws
// FileError, or JsonError for content that is not JSON.
JsonValue readJsonDocument(const std::string& path);

// Reads and decodes a file. Throws FileError or JsonError.
template <class T>
T readJsonFile(const std::string& path, DecodeContext& context) {
  const JsonValue document = readJsonDocument(path);
  T value{};
  decodeJson(document, value, context);
  return value;
}

// Encodes and writes a file atomically. Throws JsonError (nothing written) or FileError.
template <class T>
void writeJsonFile(const std::string& path, const T& value, std::size_t sizeHint = 0) {
  writeFileAtomically(path, encodeJsonText(value, sizeHint));
}

}  // namespace kd
