#include "platform/widgets/LinuxSystem.h"

#include "platform/desktop/PrimaryScreenOrigin.h"

#include "platform/Paths.h"
#include "platform/ReaderPools.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <stdexcept>

namespace kd::platform {
namespace {

Q_LOGGING_CATEGORY(lcPlatform, "kaleidrop.platform")

constexpr const char* kNoSupportedDock =
    "No supported dock found: Kaleidrop draws over Plank, or over a task bar such as tint2 or xfce4-panel, on X11.";
constexpr const char* kWaylandHidesPositions =
    "On Wayland, programs cannot learn where the dock’s icons are, so Kaleidrop draws nothing over the dock.";

// Where the panels look for applications: the bundle folders, then the XDG
// application folders.
std::vector<std::string> applicationFolders(const SystemPlaces& places) {
  std::vector<std::string> folders = places.bundleFolders();
  folders.insert(folders.end(), places.applicationFolders.begin(), places.applicationFolders.end());
  return folders;
}

// The window manager's applications and windows on X11, unless a desktop.json scripts
// the desktop.
std::unique_ptr<EwmhDesktop> realDesktop(ReaderPools& readers) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  try {
    if (QFileInfo::exists(QString::fromStdString(systemStandInFolder() + "/desktop.json"))) return nullptr;
  } catch (const std::runtime_error&) {
    // No private folder: no desktop.json either.
  }
  return EwmhDesktop::open(readers.blockingReaders());
}

DesktopServices servicesOf(StandInDesktop& desktop, EwmhDesktop* real) {
  if (!real) return desktopServices(desktop);
  return {desktop.accessibility(), *real,
          desktop.input(),         *real,
          desktop.trust(),         desktop.motion(),
          desktop.version(),       desktop.automation(),
          desktop.workspace(),     desktop.dockLayout()};
}

}  // namespace

LinuxSystem::LinuxSystem(ReaderPools& readers, const SystemPlaces& places)
    : installedApps_(places),
      appearance_(QDBusConnection::sessionBus()),
      wake_(QDBusConnection::systemBus()),
      filePanels_(applicationFolders(places), &installedApps_),
      desktop_(clock_),
      dockWindow_(desktop_),
      ewmh_(realDesktop(readers)),
      motion_(places.root, readers.blockingReaders()),
      wallpaper_(QDBusConnection::sessionBus()),
      system_{places,  installedApps_, appearance_, wake_,       filePanels_, clock_, servicesOf(desktop_, ewmh_.get()),
              motion_, wallpaper_,     readers,     compositing_} {
  // The accessibility frames' space begins at the primary screen's top left. Half a
  // display frame keeps every read of one overlay pass to one trip to the X server, and
  // while the pointer rests there is none.
  std::function<std::uint64_t()> moves;
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    pointerMotion_ = std::make_unique<PointerMotion>();
    if (pointerMotion_->listening()) moves = [motion = pointerMotion_.get()] { return motion->moves(); };
  }
  desktop_.setPointerSource(sharedPointer(
      pointerFromPrimaryScreen, [this] { return clock_.mediaTime(); }, 0.008, std::move(moves)));
  dockWindow_.showOwnTile(ownTile_);
  if (QGuiApplication::platformName().startsWith("wayland")) {
    qCInfo(lcPlatform, "Wayland gives programs no window positions: nothing is shown over the dock");
    desktop_.setMissing(kWaylandHidesPositions);
  } else {
    dock_ = std::make_unique<RealDockFollower>(desktop_, clock_, QDBusConnection::sessionBus(),
                                               RealDockFollower::Options{});
    desktop_.setMissing(kNoSupportedDock);
    QObject::connect(dock_.get(), &RealDockFollower::shown, dock_.get(), [this] {
      desktop_.setMissing(dock_->source() == DockSource::none ? std::optional<std::string>(kNoSupportedDock)
                                                              : std::nullopt);
    });
  }
  try {
    desktop_.watchFolder(systemStandInFolder());
  } catch (const std::runtime_error& e) {
    // Without a private folder there is no stand-in desktop: no Dock, nothing trusted.
    qCWarning(lcPlatform, "No stand-in desktop: %s", e.what());
  }
}

}  // namespace kd::platform
