// Plank, the dock the program follows first: its settings (GSettings
// "net.launchpad.plank.dock.settings" of the first dock, and its theme's padding) and one
// read of its items over the session bus ("net.launchpad.plank", object
// "/net/launchpad/plank/dock1", interface "net.launchpad.plank.Items"), turned into the
// tiles' rectangles. A read blocks and belongs off the main thread; every call in it is
// bounded, and what the dock garbles is left out and said in `problems`.
#pragma once

#include "platform/RealDockState.h"

#include <QDBusConnection>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kd::platform {

inline constexpr const char* kPlankService = "net.launchpad.plank";
inline constexpr const char* kPlankPath = "/net/launchpad/plank/dock1";
inline constexpr const char* kPlankInterface = "net.launchpad.plank.Items";

struct PlankSettings {
  int iconSize = 48;
  ScreenEdge position = ScreenEdge::bottom;
  std::string theme = "Default";
  bool zoom = false;
  std::string hideMode = "intelligent";

  bool operator==(const PlankSettings&) const = default;
};

// Plank's settings as GSettings holds them, and their changes, on the main thread
// (whose GLib main context Qt's event loop runs). Without Plank's schema installed, the
// defaults and no changes.
class PlankSettingsWatch {
 public:
  explicit PlankSettingsWatch(std::function<void()> changed);
  ~PlankSettingsWatch();
  PlankSettingsWatch(const PlankSettingsWatch&) = delete;
  PlankSettingsWatch& operator=(const PlankSettingsWatch&) = delete;

  PlankSettings read() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What the program uses of a Plank theme. Paddings and the icons' shadow are in tenths
// of the icon size: between the screen edge and the icons, above the icons (negative:
// the background reaches behind them), and between two icons.
struct PlankTheme {
  double bottomPadding = 2.5;
  double topPadding = -11;
  double itemPadding = 2.5;
  double iconShadowSize = 1;
  // The background's outline, in pixels, and the roundness of its corners on the edge.
  double lineWidth = 1;
  double bottomRoundness = 0;
  // How long hiding takes, in milliseconds, and the opacity a hidden dock fades to
  // (below 1, it fades in place rather than sliding).
  double hideTime = 250;
  double fadeOpacity = 1;
};

// The theme named `theme` from its dock.theme in the XDG data folders
// ("plank/themes/<theme>/dock.theme", the user's first); Plank's defaults for what no
// such theme or key gives, or when the name is no plain folder name.
PlankTheme plankTheme(const std::string& theme);

// How Plank slides its icons out of sight: the pixels they travel (the dock's thickness,
// where it takes the pointer, and the icons' shadow above it) and the seconds it takes;
// no distance for a theme that fades.
struct PlankHiding {
  double thickness = 0;
  double distance = 0;
  double seconds = 0;
  bool operator==(const PlankHiding&) const = default;
};
PlankHiding plankHiding(const PlankTheme& theme, int iconSize);

// How far into a slide out (`hides`) or back Plank is, in seconds, when it takes the
// pointer in a region `thickness` pixels thick: it keeps the whole pixels of the share of
// its thickness still on screen, so the earliest moment it shows that many.
double plankSlideSeconds(const PlankHiding& hiding, bool hides, int thickness);

// The screens as a read needs them, in Qt's global coordinates.
struct ScreenLayout {
  std::vector<QRect> screens;
  QPoint primaryOrigin;
};

// A thing the dock garbled: its log line, said once per `cause` (the text itself when
// empty), so that a garbling that varies from read to read is not said on each.
struct DockProblem {
  std::string text;
  std::string cause = {};
};

struct PlankReading {
  // None when the dock gave nothing usable.
  std::optional<DockLayout> dock;
  // What went wrong, one line each, to be logged.
  std::vector<DockProblem> problems;
  // Calls sent on the bus.
  std::size_t calls = 0;
  // How the dock as read hides.
  PlankHiding hiding;
};

// Where the window of the dock process `pid` lies (Qt's global coordinates); none when
// unknown.
using DockWindowFrame = std::function<std::optional<QRect>(std::int32_t pid)>;

// Reads Plank's items and places them: each pinned and running item with its desktop
// file's name as title and its icon's rectangle (from the primary screen's top left),
// at the edge of Plank's window (`dockWindow`; the screen's edge when it gives none) and
// of the size Plank draws. Each call waits at most `callTimeout`, the whole read at most
// `budget`; a list longer than kMaxDockItems, an item that names no desktop file, and a
// place that is no tile on a screen are left out.
inline constexpr std::size_t kMaxDockItems = 256;
PlankReading readPlank(const QDBusConnection& bus, const PlankSettings& settings, const ScreenLayout& screens,
                       const DockWindowFrame& dockWindow, std::chrono::milliseconds callTimeout,
                       std::chrono::milliseconds budget);

}  // namespace kd::platform
