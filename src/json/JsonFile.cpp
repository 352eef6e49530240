#include "json/JsonFile.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/stream_parser.hpp>

#include <algorithm>
#include <vector>

namespace kd {

namespace {

// Parses one document from text handed in pieces, into an arena of its own so that
// the parsed tree is freed in one step.
class DocumentParser {
 public:
  DocumentParser() : parser_({}, options()) {
    parser_.reset(boost::json::make_shared_resource<boost::json::monotonic_resource>());
  }

  void write(std::string_view text) {
    boost::system::error_code error;
    parser_.write(text.data(), text.size(), error);
    if (error) fail(error);
  }

  JsonValue finish() {
    boost::system::error_code error;
    parser_.finish(error);
    if (error) fail(error);
    return parser_.release();
  }

 private:
  static boost::json::parse_options options() {
    boost::json::parse_options options;
    options.max_depth = 64;
    return options;
  }
  [[noreturn]] static void fail(const boost::system::error_code& error) {
    throw JsonError("not valid JSON (" + error.message() + ")");
  }

  boost::json::stream_parser parser_;
};

}  // namespace

JsonValue parseJson(std::string_view text) {
  DocumentParser parser;
  parser.write(text);
  return parser.finish();
}

JsonValue readJsonDocument(const std::string& path) {
  DocumentParser parser;
  readFileChunks(path, [&](std::string_view chunk) { parser.write(chunk); });
  return parser.finish();
}

namespace {

void writeSorted(JsonWriter& w, const JsonValue& v) {
  if (const auto* object = v.if_object()) {
    std::vector<const boost::json::key_value_pair*> members;
    members.reserve(object->size());
    for (const auto& member : *object) members.push_back(&member);
    std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
    w.beginObject();
    for (const auto* member : members) {
      w.key(member->key());
      writeSorted(w, member->value());
    }
    w.endObject();
  } else if (const auto* array = v.if_array()) {
    w.beginArray();
    for (const auto& element : *array) writeSorted(w, element);
    w.endArray();
  } else {
    writeJsonValue(w, v);
  }
}

}  // namespace

std::string sortedJsonText(std::string_view text) {
  JsonWriter writer;
  writer.reserve(text.size());
  writeSorted(writer, parseJson(text));
  return writer.take();
}

}  // namespace kd
