/*
 * Looks keys up by a linear scan, as a dictionary is a vector in file order; plistString adds a
 * check of the kind.
 */
#include "platform/PlistValue.h"

#include <algorithm>

namespace kd::platform {

const PlistValue* findPlistValue(const PlistDictionary& dictionary, std::string_view key) {
  const auto entry =
      std::find_if(dictionary.begin(), dictionary.end(), [&](const PlistEntry& e) { return e.key == key; });
  // Points into the caller's dictionary, so it lasts only while that stays unchanged.
  return entry == dictionary.end() ? nullptr : &entry->value;
}

std::optional<std::string> plistString(const PlistDictionary& dictionary, std::string_view key) {
  const PlistValue* value = findPlistValue(dictionary, key);
  if (!value) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&value->value)) return *text;
  return std::nullopt;
}

}  // namespace kd::platform
