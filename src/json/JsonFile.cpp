#include "json/JsonFile.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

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

}  // namespace kd
