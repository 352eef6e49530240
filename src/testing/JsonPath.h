// Reading one value out of a saved JSON record in a test.
#pragma once

#include <boost/json.hpp>

#include <initializer_list>
#include <string>

namespace kd::testing {

// The value at the path of keys as JSON text; empty when a key is absent.
inline std::string jsonAt(const boost::json::object& record, std::initializer_list<const char*> path) {
  const boost::json::value* value = nullptr;
  const boost::json::object* object = &record;
  for (const char* key : path) {
    if (object == nullptr || !object->contains(key)) return {};
    value = &object->at(key);
    object = value->if_object();
  }
  return value == nullptr ? std::string() : boost::json::serialize(*value);
}

}  // namespace kd::testing
