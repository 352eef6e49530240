#include "json/JsonFile.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <algorithm>
#include <vector>

namespace kd {

JsonValue parseJson(std::string_view text) {
  // One arena per document: the parsed tree is freed in one step.
  boost::json::storage_ptr arena = boost::json::make_shared_resource<boost::json::monotonic_resource>();
  boost::system::error_code error;
  boost::json::parse_options options;
  options.max_depth = 64;
  JsonValue document =
      boost::json::parse(boost::json::string_view(text.data(), text.size()), error, std::move(arena), options);
  if (error) throw JsonError("not valid JSON (" + error.message() + ")");
  return document;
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
