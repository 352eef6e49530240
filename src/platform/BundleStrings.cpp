#include "platform/BundleStrings.h"

#include "platform/ParsePlist.h"
#include "platform/ReadRegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace kd::platform {
namespace {

// A strings table is a few hundred entries at most; a larger file is no table.
constexpr qint64 kMaxTableBytes = 4 << 20;

// The language folders to look in, the user's preference first.
QStringList languageFolders() {
  QStringList folders;
  const auto add = [&folders](const QString& language) {
    if (!language.isEmpty() && !folders.contains(language + ".lproj")) folders << language + ".lproj";
  };
  for (const QString& language : QLocale().uiLanguages()) {
    add(language);
    add(QString(language).replace('-', '_'));
    add(language.section('-', 0, 0));
  }
  for (const char* fallback : {"Base", "en", "English"}) add(fallback);
  return folders;
}

}  // namespace

std::optional<BundleStrings> BundleStrings::open(const std::string& path) {
  if (!QFileInfo(QString::fromStdString(path)).isDir()) return std::nullopt;
  return BundleStrings(path);
}

std::optional<std::string> BundleStrings::localizedString(std::string_view key, std::string_view table) const {
  const QDir resources(QString::fromStdString(path_) + "/Contents/Resources");
  const QString file = QString::fromUtf8(table.data(), static_cast<qsizetype>(table.size())) + ".strings";
  for (const QString& folder : languageFolders()) {
    const QString tablePath = resources.filePath(folder + "/" + file);
    if (!QFileInfo::exists(tablePath)) continue;
    // The first table found decides, as the user's language wins over the fallbacks.
    const auto bytes = readRegularFile(tablePath.toStdString(), kMaxTableBytes);
    const auto root = bytes ? parsePlist(*bytes) : std::nullopt;
    const auto* entries = root ? std::get_if<PlistDictionary>(&root->value) : nullptr;
    if (!entries) return std::nullopt;
    return plistString(*entries, key);
  }
  return std::nullopt;
}

}  // namespace kd::platform
