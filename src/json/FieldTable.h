// A record's fields as a table of keys and member pointers, for a record with more
// members than BOOST_DESCRIBE_STRUCT takes (52). It follows the same rules as the
// described records of JsonCodec.h:
//
//   constexpr std::tuple kStyleFields{KD_FIELD(Style, percentageBackground), ...};
//   void encodeJson(JsonWriter& w, const Style& v) { encodeFields(w, v, kStyleFields); }
#pragma once

#include "json/JsonCodec.h"

#include <string_view>
#include <tuple>

namespace kd {

template <class T, class M>
struct Field {
  std::string_view key;
  M T::*member;
};

// The field `name` of `Type`, keyed by its own name.
#define KD_FIELD(Type, name) \
  ::kd::Field<Type, decltype(Type::name)> { #name, &Type::name }

template <class T, class... M>
void encodeFields(JsonWriter& w, const T& v, const std::tuple<Field<T, M>...>& fields) {
  w.beginObject();
  std::apply([&](const auto&... field) { (encodeMember(w, field.key, v.*field.member), ...); }, fields);
  w.endObject();
}

template <class T, class... M>
void decodeFields(const JsonValue& j, T& v, DecodeContext& context, const std::tuple<Field<T, M>...>& fields) {
  const JsonObject& object = jsonObject(j);
  std::apply([&](const auto&... field) { (decodeMember(object, field.key, v.*field.member, context), ...); }, fields);
}

}  // namespace kd
