// Light declarations for record headers: the JSON value type, the writer, the decoding
// context and the error type, without pulling in the parser.
#pragma once

#include <boost/json/fwd.hpp>

#include "json/JsonError.h"

namespace kd {

using JsonValue = boost::json::value;
using JsonObject = boost::json::object;
class JsonWriter;

// State shared by one decoding run of a file.
struct DecodeContext {
  // Raised when a retired shader finish was dropped while decoding, so that the
  // file reader can rewrite the file without it.
  bool retiredShaderDropped = false;
};

}  // namespace kd
