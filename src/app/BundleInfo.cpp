#include "app/BundleInfo.h"

#include "platform/ParsePlist.h"

#include <QFile>

namespace kd {

platform::PlistDictionary readBundleInfo(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  std::optional<platform::PlistValue> root = platform::parsePlist(file.readAll());
  if (!root) return {};
  if (auto* dictionary = std::get_if<platform::PlistDictionary>(&root->value)) return std::move(*dictionary);
  return {};
}

}  // namespace kd
