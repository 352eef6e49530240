// The running applications and the window list of an X11 desktop, as its window manager
// publishes them (EWMH): the managed windows (`_NET_CLIENT_LIST`) with their process,
// class, title, frame and state, their stacking (`_NET_CLIENT_LIST_STACKING`) and the
// active window (`_NET_ACTIVE_WINDOW`), followed by property-change and structure events
// on the root window and on each managed window, never by polling.
//
// A running application is the desktop entry of its windows (appOfWindow: the GTK
// application id, the class against StartupWMClass, the process's program against Exec),
// named by its desktop file id without ".desktop" and its entry's Name; a window without
// an entry is the known application its class or program names (KnownApplications), else
// an application named by its class. Dock and desktop windows belong to no application.
//
// Reads are bounded: at most kMaxWindows managed windows and 1 KiB of each title, each
// burst of changes read in one round trip. Events are taken on the thread that made the
// object; the lists answer from a copy under a lock, on any thread, and the callbacks run
// on the thread that registered them.
#pragma once

#include "platform/Listeners.h"
#include "platform/RunningApplications.h"
#include "platform/WindowList.h"
#include "platform/desktop/TaskBarApps.h"

#include <QObject>

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QThreadPool;

namespace kd::platform {

// Where the desktop entries come from (a file read, run on a pool) and a process's
// program file name.
struct EwmhSources {
  std::function<std::vector<LauncherApp>()> entries = launcherApps;
  std::function<std::string(std::int32_t)> executableOf = processExecutable;
};

class EwmhDesktop final : public QObject, public RunningApplications, public WindowList {
  Q_OBJECT
 public:
  static constexpr std::size_t kMaxWindows = 1024;
  // The layer of dock windows; every other window is on layer 0.
  static constexpr int kDockLayer = 20;

  // Connects to $DISPLAY and reads the desktop; null when there is no X display. The
  // entries are read on `readers`, which must outlive the object.
  static std::unique_ptr<EwmhDesktop> open(QThreadPool& readers, EwmhSources sources = {});
  ~EwmhDesktop() override;

  std::vector<RunningApplication> applications() const override;
  std::optional<RunningApplication> frontmost() const override;
  std::optional<std::int32_t> firstPid(std::string_view bundleIdentifier) const override;
  Subscription onActivation(std::function<void(std::int32_t pid)> activated) override;
  Subscription onListChange(std::function<void()> changed) override;

  std::vector<WindowInfo> onScreenWindows() const override;
  std::optional<WindowInfo> window(std::uint32_t number) const override;
  int dockWindowLevel() const override { return kDockLayer; }

 private:
  struct X11;
  struct Window;
  explicit EwmhDesktop(std::unique_ptr<X11> x11, EwmhSources sources);
  void takeEvents();
  // Notes what the queued events change; whether anything does.
  bool takeQueuedEvents();
  // Reads what changed since the last read and publishes the result.
  void refresh();
  void publish();

  std::unique_ptr<X11> x11_;
  EwmhSources sources_;
  std::vector<LauncherApp> entries_;

  // Published: guarded by mutex_.
  mutable std::mutex mutex_;
  std::vector<RunningApplication> applications_;
  std::optional<RunningApplication> frontmost_;
  std::vector<WindowInfo> windows_;  // front to back
  Listeners<std::int32_t> activation_;
  Listeners<> listChange_;
};

}  // namespace kd::platform
