// The generic JSON encoder and decoder that records use in their .cpp files.
//
// A record declares its fields once with BOOST_DESCRIBE_STRUCT and defines its two
// functions by walking them:
//
//   void encodeJson(JsonWriter& w, const GradientStop& v) { encodeFields(w, v); }
//   void decodeJson(const JsonValue& j, GradientStop& v, DecodeContext& c) { decodeFields(j, v, c); }
//
// Keys are the field names in declared order; unset optionals are left out and null
// reads as unset; unknown keys are ignored; a missing required key, a wrong JSON type
// or an unknown enumeration value throws JsonError naming the key path. A record with
// special rules writes its functions with encodeMember/decodeMember for each key.
#pragma once

#include "json/Base64.h"
#include "json/EnumCases.h"
#include "json/JsonFwd.h"
#include "json/JsonWriter.h"

#include <QUrl>
#include <QUuid>
#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <boost/mp11/algorithm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace kd {

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

// ---- values

inline void encodeJson(JsonWriter& w, double v) { w.number(v); }
inline void encodeJson(JsonWriter& w, int v) { w.integer(v); }
inline void encodeJson(JsonWriter& w, std::int64_t v) { w.integer(v); }
inline void encodeJson(JsonWriter& w, bool v) { w.boolean(v); }
inline void encodeJson(JsonWriter& w, const std::string& v) { w.string(v); }
inline void encodeJson(JsonWriter& w, const QByteArray& v) { w.base64(v); }
inline void encodeJson(JsonWriter& w, const QUuid& v) {
  w.string(v.toString(QUuid::WithoutBraces).toUpper().toStdString());
}
// A URL as its absolute, fully encoded string.
void encodeJson(JsonWriter& w, const QUrl& v);

// Writes a parsed JSON value as it stands (numbers in the writer's own form).
void writeJsonValue(JsonWriter& w, const JsonValue& v);

template <RawEnum E>
void encodeJson(JsonWriter& w, E v) {
  w.string(rawValue(v));
}

template <class T>
void encodeJson(JsonWriter& w, const std::vector<T>& v) {
  w.beginArray();
  for (std::size_t i = 0; i < v.size(); ++i) {
    try {
      encodeJson(w, v[i]);
    } catch (JsonError& e) {
      e.prependIndex(i);
      throw;
    }
  }
  w.endArray();
}

void decodeJson(const JsonValue& j, double& v, DecodeContext&);
void decodeJson(const JsonValue& j, int& v, DecodeContext&);
void decodeJson(const JsonValue& j, std::int64_t& v, DecodeContext&);
void decodeJson(const JsonValue& j, bool& v, DecodeContext&);
void decodeJson(const JsonValue& j, std::string& v, DecodeContext&);
void decodeJson(const JsonValue& j, QByteArray& v, DecodeContext&);
void decodeJson(const JsonValue& j, QUuid& v, DecodeContext&);
void decodeJson(const JsonValue& j, QUrl& v, DecodeContext&);

// The JSON string of `j`, or JsonError("expected a string").
std::string_view jsonString(const JsonValue& j);
// The JSON object of `j`, or JsonError("expected an object").
const JsonObject& jsonObject(const JsonValue& j);

template <RawEnum E>
void decodeJson(const JsonValue& j, E& v, DecodeContext&) {
  const std::string_view raw = jsonString(j);
  const std::optional<E> value = enumFromRaw<E>(raw);
  if (!value) throw JsonError("unknown value \"" + std::string(raw) + "\"");
  v = *value;
}

template <class T>
void decodeJson(const JsonValue& j, std::vector<T>& v, DecodeContext& context);

// An optional present in the file and not null. Overloads for one type (the retired
// shader finish) replace this.
template <class T>
void decodeJson(const JsonValue& j, std::optional<T>& v, DecodeContext& context) {
  T value{};
  decodeJson(j, value, context);
  v = std::move(value);
}

// ---- members

template <class T>
void encodeMember(JsonWriter& w, std::string_view key, const T& member) {
  if constexpr (isOptional<T>) {
    if (!member) return;
  }
  w.key(key);
  try {
    if constexpr (isOptional<T>) {
      encodeJson(w, *member);
    } else {
      encodeJson(w, member);
    }
  } catch (JsonError& e) {
    e.prependKey(key);
    throw;
  }
}

// Finds `key` in `object`: nullptr when absent.
const JsonValue* findKey(const JsonObject& object, std::string_view key);

template <class T>
void decodeMember(const JsonObject& object, std::string_view key, T& member, DecodeContext& context) {
  const JsonValue* j = findKey(object, key);
  try {
    if constexpr (isOptional<T>) {
      if (!j || j->is_null()) {
        member.reset();
        return;
      }
    } else if (!j) {
      throw JsonError("missing");
    }
    decodeJson(*j, member, context);
  } catch (JsonError& e) {
    e.prependKey(key);
    throw;
  }
}

// ---- described records

// The key of a described member: its name, less the trailing underscore of a member
// named after a C++ keyword (`template_` is stored as "template").
constexpr std::string_view memberKey(std::string_view name) {
  if (name.ends_with('_')) name.remove_suffix(1);
  return name;
}

template <class T>
void encodeFields(JsonWriter& w, const T& v) {
  w.beginObject();
  boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>(
      [&](auto member) { encodeMember(w, memberKey(member.name), v.*member.pointer); });
  w.endObject();
}

template <class T>
void decodeFields(const JsonValue& j, T& v, DecodeContext& context) {
  const JsonObject& object = jsonObject(j);
  boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>(
      [&](auto member) { decodeMember(object, memberKey(member.name), v.*member.pointer, context); });
}

template <class T>
void decodeJson(const JsonValue& j, std::vector<T>& v, DecodeContext& context) {
  const auto* array = j.if_array();
  if (!array) throw JsonError("expected an array");
  std::vector<T> result;
  result.reserve(array->size());
  for (std::size_t i = 0; i < array->size(); ++i) {
    try {
      decodeJson((*array)[i], result.emplace_back(), context);
    } catch (JsonError& e) {
      e.prependIndex(i);
      throw;
    }
  }
  v = std::move(result);
}

}  // namespace kd
