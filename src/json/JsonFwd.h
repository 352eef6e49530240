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
  // Raised by a decoder that read an older form (a value migrated, a retired one
  // dropped), so that the file's reader writes the file back in the current form.
  bool needsRewrite = false;
};

}  // namespace kd
