// Follows the dock the user runs and publishes its layout to the stand-in desktop's
// dock-layout feed, which the overlay follows: Plank while its bus name is owned, else a
// task bar whose windows carry button geometry (running applications only), else nothing
// real. Badges come from launcher entries.
//
// A hiding Plank slides its icons out of sight and back, telling of it only by the
// region where it takes the pointer, which it narrows to the part still on screen on
// every frame: the follower publishes the slide at its first step, and pins where in the
// slide the dock is with each further one.
//
// A change (Plank's "Changed" signal, a settings change, a window opened or closed, the
// dock window moved or reshaped, the work area changed, a task-bar button moved) reads
// the dock at once; changes during a read add one more read, `pause` after it, however
// many come. A read that finds the dock moved is followed by another while the last
// change is less than `followSeconds` old, since Plank moves its items after it
// announces them; then the follower rests: no bus calls, no timers. Reads run on a thread of the follower's own, every
// call bounded; a dock that garbles costs a log line and shows no tile for what it garbled. Main thread only.
#pragma once

#include "platform/MediaTime.h"
#include "platform/RealDockState.h"
#include "platform/desktop/PlankDock.h"

#include <QDBusConnection>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace kd::platform {

class LauncherEntryBadges;
class PlankSettingsWatch;
class StandInDesktop;
class X11Desktop;

// What the program follows as the Dock.
enum class DockSource { none, plank, taskBar };

class RealDockFollower final : public QObject {
  Q_OBJECT
 public:
  struct Options {
    // Plank's settings; by default from GSettings, followed as they change.
    std::function<PlankSettings()> settings;
    // The X display's windows; none without X (no hiding, no task bar, no window triggers).
    bool useX11 = true;
    double followSeconds = 0.6;
    std::chrono::milliseconds pause{40};
    std::chrono::milliseconds callTimeout{250};
    std::chrono::milliseconds budget{1000};
  };

  RealDockFollower(StandInDesktop& desktop, const Clock& clock, const QDBusConnection& bus, Options options);
  ~RealDockFollower() override;
  RealDockFollower(const RealDockFollower&) = delete;
  RealDockFollower& operator=(const RealDockFollower&) = delete;

  DockSource source() const { return source_; }
  // Something may have moved: read now and for the next followSeconds.
  void changed();
  // Calls sent to the dock so far.
  std::size_t calls() const { return calls_; }
  // Whether a read runs or waits for its turn while a change is followed.
  bool busy() const { return reading_ || pause_.isActive(); }

 private slots:
  void plankChanged() { changed(); }

 signals:
  // After each read has been shown.
  void shown();

 private:
  struct Result;
  void chooseSource(bool plankOwned);
  void inputShaped(const QRect& extent);
  void startRead();
  void received(Result result);
  void show();

  StandInDesktop& desktop_;
  const Clock& clock_;
  QDBusConnection bus_;
  Options options_;
  std::unique_ptr<PlankSettingsWatch> settingsWatch_;
  std::unique_ptr<X11Desktop> x11_;
  std::unique_ptr<LauncherEntryBadges> badges_;
  DockSource source_ = DockSource::none;
  bool plankOwned_ = false;
  bool reading_ = false;
  // A change came while a read ran: one more read follows it.
  bool readWaits_ = false;
  double followUntil_ = 0;
  std::size_t calls_ = 0;
  std::int32_t watchedPid_ = 0;
  std::optional<DockLayout> last_;
  PlankSettings settings_;
  PlankHiding hiding_;
  std::optional<DockSlide> slide_;
  // How thick the dock's input region was last, along its edge's normal.
  std::optional<int> inputThickness_;
  std::set<std::string> logged_;
  // The pause between two reads while a change is followed.
  QTimer pause_;
  // Last, so that it is destroyed first, waiting for a read in flight.
  QThreadPool readers_;
};

}  // namespace kd::platform
