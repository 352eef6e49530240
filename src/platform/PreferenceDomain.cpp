#include "platform/PreferenceDomain.h"

#include "platform/ParsePlist.h"
#include "platform/ReadRegularFile.h"

#include <utility>
#include <variant>

namespace kd::platform {

namespace {

// The Dock's domain lists a few hundred tiles at most; far beyond that is not a
// preference file.
constexpr qint64 kMaxDomainBytes = 8 << 20;

}  // namespace

std::optional<PlistDictionary> readPreferenceDomain(const SystemPlaces& places, std::string_view name) {
  if (places.preferences.empty()) return std::nullopt;
  const std::optional<QByteArray> bytes =
      readRegularFile(places.preferences + "/" + std::string(name) + ".plist", kMaxDomainBytes);
  if (!bytes) return std::nullopt;
  std::optional<PlistValue> root = parsePlist(*bytes);
  if (!root) return std::nullopt;
  if (auto* dictionary = std::get_if<PlistDictionary>(&root->value)) return std::move(*dictionary);
  return std::nullopt;
}

}  // namespace kd::platform
