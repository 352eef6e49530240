/*
 * Turns a bundle folder into an InstalledApp by checking the folder, then its Info.plist, then the
 * executable the plist names, and gives up at the first that fails. Names that come from the plist
 * must be a single path component before they are joined to a path, and the resulting path goes
 * through one containment check. The icon lookup works from the path and dictionary kept in the
 * InstalledApp.
 */
#include "platform/AppBundle.h"

#include "platform/ParsePlist.h"
#include "platform/ReadRegularFile.h"

#include <QFileInfo>

namespace kd::platform {
namespace {

// The resolved path of `relative` inside the bundle when the file exists and, with
// every symbolic link resolved, still lies inside the resolved bundle folder.
std::optional<std::string> fileInside(const std::string& bundlePath, const std::string& relative) {
  const QString bundle = QFileInfo(QString::fromStdString(bundlePath)).canonicalFilePath();
  // An empty result means the folder does not exist; going on would make the prefix below "/",
  // which every absolute path has.
  if (bundle.isEmpty()) return std::nullopt;
  const QFileInfo file(bundle + "/" + QString::fromStdString(relative));
  const QString resolved = file.canonicalFilePath();
  // The added slash keeps siblings out: "/a/X.app2/f" starts with "/a/X.app" but not with
  // "/a/X.app/".
  if (resolved.isEmpty() || !resolved.startsWith(bundle + "/") || !file.isFile()) return std::nullopt;
  return resolved.toStdString();
}

bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::string firstString(const PlistDictionary& info, std::string_view key, std::string_view fallbackKey) {
  return plistString(info, key).value_or(plistString(info, fallbackKey).value_or(""));
}

}  // namespace

std::optional<InstalledApp> readAppBundle(const std::string& path) {
  // A folder URL's path ends in "/"; it names the same bundle.
  QString folderPath = QString::fromStdString(path);
  while (folderPath.size() > 1 && folderPath.endsWith('/')) folderPath.chop(1);
  // fileName() is empty for a path ending in "/", so an untrimmed "/a/X.app/" would fail the
  // suffix test.
  const QFileInfo folder(folderPath);
  if (!folder.isDir() || !folder.fileName().endsWith(".app", Qt::CaseInsensitive)) return std::nullopt;
  const auto infoPath = fileInside(path, "Contents/Info.plist");
  if (!infoPath) return std::nullopt;
  const auto bytes = readRegularFile(*infoPath, kMaxInfoPlistBytes);
  if (!bytes) return std::nullopt;
  auto plist = parsePlist(*bytes);
  auto* info = plist ? std::get_if<PlistDictionary>(&plist->value) : nullptr;
  if (!info) return std::nullopt;

  InstalledApp app;
  // The path stays as the caller gave it, while the executable below is stored fully resolved.
  app.path = path;
  app.identifier = plistString(*info, "CFBundleIdentifier").value_or("");
  const std::string executableName = plistString(*info, "CFBundleExecutable").value_or("");
  const auto executable =
      isPlainName(executableName) ? fileInside(path, "Contents/MacOS/" + executableName) : std::nullopt;
  if (app.identifier.empty() || !executable) return std::nullopt;
  app.executable = *executable;
  app.displayName = firstString(*info, "CFBundleDisplayName", "CFBundleName");
  app.version = firstString(*info, "CFBundleShortVersionString", "CFBundleVersion");
  // Moved last, because the lookups above still read the dictionary.
  app.info = std::move(*info);
  return app;
}

std::optional<std::string> bundleResource(const std::string& bundlePath, std::string_view name,
                                          std::string_view extension) {
  if (!isPlainName(name)) return std::nullopt;
  std::string file(name);
  // Any dot counts as an extension: "Icon" becomes "Icon.icns", but "Icon.v2" stays as it is.
  if (file.find('.') == std::string::npos) file += "." + std::string(extension);
  return fileInside(bundlePath, "Contents/Resources/" + file);
}

std::optional<std::string> bundleIconFile(const InstalledApp& bundle) {
  for (const char* key : {"CFBundleIconFile", "CFBundleIconName"}) {
    if (const auto name = plistString(bundle.info, key)) {
      // A name whose file is not found does not end the search; the next key is still tried.
      if (auto file = bundleResource(bundle.path, *name, "icns")) return file;
    }
  }
  return std::nullopt;
}

}  // namespace kd::platform
