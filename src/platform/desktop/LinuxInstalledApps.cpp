/*
 * Answers questions about two kinds of application: bundle folders, read with readAppBundle(), and
 * desktop entry files, read with readDesktopEntry(). The suffix of a path decides which reader is
 * used. Lookup and listing both go through the bundle folders first and then the application
 * folders, in the order places_ gives them, and for desktop entries the earlier folder wins.
 * desktopId() turns a file into its id, and desktopEntryPath() looks for the file of an id.
 * Results are not kept here, so each call reads again.
 */
#include "platform/desktop/LinuxInstalledApps.h"

#include "platform/AppBundle.h"
#include "platform/DesktopEntry.h"
#include "platform/KnownApplications.h"
#include "platform/desktop/AppSymbol.h"
#include "platform/desktop/ReadIconImage.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <set>

namespace kd::platform {
namespace {

constexpr std::string_view kDesktopSuffix = ".desktop";

bool isDesktopFile(std::string_view path) { return path.ends_with(kDesktopSuffix); }

InstalledApp desktopApp(const std::string& path, std::string id, const DesktopEntry& entry) {
  InstalledApp app;
  app.path = path;
  app.identifier = std::move(id);
  app.executable = entry.executable;
  app.displayName = entry.name;
  return app;
}

// The entry's icon file (an absolute Icon path) or its first theme icon; null when none
// can be read.
QImage desktopIcon(const DesktopEntry& entry, int side) {
  // An icon file rules out the theme names: if it gives a null image, icon() goes straight to the
  // generic one.
  if (!entry.iconFile.empty()) return readIconImage(entry.iconFile, side);
  for (const std::string& name : entry.iconNames) {
    const QIcon themed = QIcon::fromTheme(QString::fromStdString(name));
    if (!themed.isNull()) return squareIcon(themed.pixmap(QSize(side, side)).toImage(), side);
  }
  return {};
}

// The names in `folder` that match `pattern`, sorted, so listings are stable.
QStringList entries(const std::string& folder, const QString& pattern, QDir::Filters filters) {
  return QDir(QString::fromStdString(folder)).entryList({pattern}, filters, QDir::Name);
}

}  // namespace

LinuxInstalledApps::LinuxInstalledApps(SystemPlaces places) : places_(std::move(places)) {}

std::optional<InstalledApp> LinuxInstalledApps::application(const std::string& path) const {
  // Any path without the suffix is tried as a bundle.
  if (!isDesktopFile(path)) return readAppBundle(path);
  const auto entry = readDesktopEntry(path).entry;
  if (!entry) return std::nullopt;
  return desktopApp(path, desktopId(path), *entry);
}

std::string LinuxInstalledApps::refusal(const std::string& path) const {
  return isDesktopFile(path) ? readDesktopEntry(path).refusal : std::string();
}

std::optional<std::string> LinuxInstalledApps::applicationPath(std::string_view identifier) const {
  if (identifier.empty()) return std::nullopt;
  for (const std::string& folder : places_.bundleFolders()) {
    for (const QString& name : entries(folder, "*.app", QDir::Dirs)) {
      const std::string path = folder + "/" + name.toStdString();
      const auto bundle = readAppBundle(path);
      // The identifier is inside the bundle, not in its folder name, so bundles are read one by
      // one until one matches.
      if (bundle && bundle->identifier == identifier) return path;
    }
  }
  // From here on the identifier becomes part of a file name, where a slash would lead into another
  // folder.
  if (identifier.find('/') != std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> ids{identifier};
  // The known desktop ids are added only when the caller asked by bundle identifier; the
  // identifier itself is still tried first.
  if (const KnownApplication* known = knownApplication(identifier); known && known->bundleIdentifier == identifier) {
    ids.insert(ids.end(), known->desktopIds.begin(), known->desktopIds.end());
  }
  for (const std::string_view id : ids) {
    if (auto path = desktopEntryPath(id)) return path;
  }
  return std::nullopt;
}

std::optional<std::string> LinuxInstalledApps::desktopEntryPath(std::string_view id) const {
  for (const std::string& folder : places_.applicationFolders) {
    const std::string path = folder + "/" + std::string(id) + std::string(kDesktopSuffix);
    if (!QFileInfo::exists(QString::fromStdString(path))) continue;
    // The first file with the id decides, even when it hides or breaks the entry.
    if (application(path)) return path;
    return std::nullopt;
  }
  return std::nullopt;
}

std::vector<InstalledApp> LinuxInstalledApps::applications() const {
  std::vector<InstalledApp> apps;
  for (const std::string& folder : places_.bundleFolders()) {
    for (const QString& name : entries(folder, "*.app", QDir::Dirs)) {
      if (auto bundle = readAppBundle(folder + "/" + name.toStdString())) apps.push_back(std::move(*bundle));
    }
  }
  std::set<QString> seen;
  for (const std::string& folder : places_.applicationFolders) {
    for (const QString& name : entries(folder, "*.desktop", QDir::Files)) {
      // The name counts as seen before its entry is read, so a hidden or broken entry also hides
      // entries of that name in later folders, matching desktopEntryPath().
      if (!seen.insert(name).second) continue;
      const std::string path = folder + "/" + name.toStdString();
      const auto entry = readDesktopEntry(path).entry;
      // Entries that ask not to be shown are missing only from this list; application() does not
      // check `shown`.
      if (entry && entry->shown) apps.push_back(desktopApp(path, desktopId(path), *entry));
    }
  }
  return apps;
}

QImage LinuxInstalledApps::icon(const std::string& path, int side) const {
  QImage own;
  if (!isDesktopFile(path)) {
    const auto bundle = readAppBundle(path);
    if (!bundle) return {};
    if (const auto file = bundleIconFile(*bundle)) own = readIconImage(*file, side);
  } else {
    const auto entry = readDesktopEntry(path).entry;
    if (!entry) return {};
    own = desktopIcon(*entry, side);
  }
  // Reached only once the application itself was read, so a null `own` here means just that its
  // icon is missing or unreadable.
  return own.isNull() ? genericAppIcon(side) : own;
}

std::optional<std::string> LinuxInstalledApps::resourcePath(const std::string& bundlePath, std::string_view name,
                                                            std::string_view extension) const {
  return bundleResource(bundlePath, name, extension);
}

// The id is the path below the application folder with slashes turned into dashes: with the folder
// /usr/share/applications, the file /usr/share/applications/kde/foo.desktop gives "kde-foo". A
// file outside those folders gets its bare file name.
std::string LinuxInstalledApps::desktopId(const std::string& path) const {
  const QString file = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
  QString id = QFileInfo(file).fileName();
  for (const std::string& folder : places_.applicationFolders) {
    // The closing slash keeps a folder /a/apps from matching a file in /a/apps2.
    const QString prefix = QDir::cleanPath(QString::fromStdString(folder)) + "/";
    if (file.startsWith(prefix)) {
      id = file.mid(prefix.size()).replace('/', '-');
      break;
    }
  }
  // Cuts the suffix's 8 characters without looking, so `path` must end in it; both callers select
  // such files first.
  id.chop(static_cast<qsizetype>(kDesktopSuffix.size()));
  return id.toStdString();
}

}  // namespace kd::platform
