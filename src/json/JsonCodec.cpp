/*
 * Turns nodes of a parsed JSON tree into numbers, strings, bytes, UUIDs and URLs, and writes a
 * whole tree back out through a JsonWriter. A decoder checks the node's kind and value and throws
 * a JsonError that has no path yet; decodeMember and the vector decoder put keys and indexes in
 * front as the exception passes through them. The decoders of text share jsonString for the kind
 * check.
 */
#include "json/JsonCodec.h"

#include <cmath>
#include <limits>

namespace kd {

const JsonValue* findKey(const JsonObject& object, std::string_view key) { return object.if_contains(key); }

void writeJsonValue(JsonWriter& w, const JsonValue& v) {
  switch (v.kind()) {
    case boost::json::kind::null:
      w.null();
      break;
    case boost::json::kind::bool_:
      w.boolean(v.get_bool());
      break;
    case boost::json::kind::int64:
      w.integer(v.get_int64());
      break;
    // The parser yields this kind only above 9223372036854775807. Such a value goes out as the
    // nearest double, with 53 significant bits.
    case boost::json::kind::uint64:
      w.number(static_cast<double>(v.get_uint64()));
      break;
    case boost::json::kind::double_:
      w.number(v.get_double());
      break;
    case boost::json::kind::string:
      w.string(v.get_string());
      break;
    case boost::json::kind::array:
      w.beginArray();
      for (const auto& element : v.get_array()) writeJsonValue(w, element);
      w.endArray();
      break;
    case boost::json::kind::object:
      w.beginObject();
      for (const auto& member : v.get_object()) {
        w.key(member.key());
        writeJsonValue(w, member.value());
      }
      w.endObject();
      break;
  }
}

// The view points into `j`, so it must not outlive that node or a change to it.
std::string_view jsonString(const JsonValue& j) {
  const auto* s = j.if_string();
  if (!s) throw JsonError("expected a string");
  return *s;
}

const JsonObject& jsonObject(const JsonValue& j) {
  const auto* object = j.if_object();
  if (!object) throw JsonError("expected an object");
  return *object;
}

void decodeJson(const JsonValue& j, double& v, DecodeContext&) {
  // The parser stores 3 as an int64 and 3.0 as a double, so a double field has to take the integer
  // kinds too.
  if (j.is_double()) {
    v = j.get_double();
  } else if (j.is_int64()) {
    v = static_cast<double>(j.get_int64());
  } else if (j.is_uint64()) {
    v = static_cast<double>(j.get_uint64());
  } else {
    throw JsonError("expected a number");
  }
  // A number too large for a double reads as an infinity, which no file can hold.
  if (!std::isfinite(v)) throw JsonError("not a finite number");
}

void decodeJson(const JsonValue& j, std::int64_t& v, DecodeContext&) {
  if (j.is_int64()) {
    v = j.get_int64();
    return;
  }
  // A whole number written with a fraction ("3.0") still reads as an integer.
  if (j.is_double()) {
    const double d = j.get_double();
    // 3.5 fails because trunc gives 3. An infinity equals its own trunc, so the bounds must stop
    // it; they lie just inside the int64 limits near 9.223e18, which keeps the cast defined.
    if (std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18) {
      v = static_cast<std::int64_t>(d);
      return;
    }
  }
  throw JsonError("expected an integer");
}

void decodeJson(const JsonValue& j, int& v, DecodeContext& context) {
  // Decoding at 64 bits first lets the range be checked before narrowing, and leaves `v` untouched
  // on failure.
  std::int64_t wide = 0;
  decodeJson(j, wide, context);
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
    throw JsonError("integer out of range");
  }
  v = static_cast<int>(wide);
}

void decodeJson(const JsonValue& j, bool& v, DecodeContext&) {
  if (!j.is_bool()) throw JsonError("expected true or false");
  v = j.get_bool();
}

void decodeJson(const JsonValue& j, std::string& v, DecodeContext&) { v = std::string(jsonString(j)); }

void decodeJson(const JsonValue& j, QByteArray& v, DecodeContext&) {
  std::optional<QByteArray> bytes = decodeBase64(jsonString(j));
  if (!bytes) throw JsonError("invalid Base64 data");
  v = std::move(*bytes);
}

void decodeJson(const JsonValue& j, QUuid& v, DecodeContext&) {
  const std::string_view text = jsonString(j);
  const QUuid uuid = QUuid::fromString(QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
  // Only the bare hyphenated form is a UUID here; QUuid also takes braces, and
  // answers the nil UUID for text it cannot read.
  const bool nil = text == "00000000-0000-0000-0000-000000000000";
  // The braced form has 38 characters and fails on length. Unreadable text of 36 characters comes
  // back as nil and fails too, unless it spells out the nil UUID itself.
  if (text.size() != 36 || (uuid.isNull() && !nil)) throw JsonError("invalid UUID \"" + std::string(text) + "\"");
  v = uuid;
}

void encodeJson(JsonWriter& w, const QUrl& v) { w.string(v.toString(QUrl::FullyEncoded).toStdString()); }

void decodeJson(const JsonValue& j, QUrl& v, DecodeContext&) {
  const std::string_view text = jsonString(j);
  const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::TolerantMode);
  if (text.empty() || !url.isValid()) throw JsonError("invalid URL \"" + std::string(text) + "\"");
  v = url;
}

}  // namespace kd
