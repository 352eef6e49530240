/*
 * Turns change notices into reads of the dock, and reads into published layouts. The main thread
 * gathers settings and screens, a single reader thread questions Plank or the X server, and the
 * result is queued back to the main thread, which alone touches the follower's state. Steps of the
 * input region take a shorter path: they adjust the slide and publish the last layout again
 * without a read.
 */
#include "platform/desktop/RealDockFollower.h"

#include "platform/MainThread.h"
#include "platform/StandInDesktop.h"
#include "platform/desktop/LauncherEntryBadges.h"
#include "platform/desktop/TaskBarApps.h"
#include "platform/desktop/X11Desktop.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

#include <utility>

namespace kd::platform {
namespace {

Q_LOGGING_CATEGORY(lcRealDock, "kaleidrop.platform")

// Distinct problems logged; past this many the record starts again, so a dock that
// garbles differently on every read cannot grow it without end.
constexpr std::size_t kMaxLoggedProblems = 256;

// Runs on the main thread before a read starts, because Qt's screens belong to it; the reader gets
// this plain copy.
ScreenLayout screenLayout() {
  ScreenLayout layout;
  for (const QScreen* screen : QGuiApplication::screens()) layout.screens.push_back(screen->geometry());
  if (const QScreen* primary = QGuiApplication::primaryScreen()) layout.primaryOrigin = primary->geometry().topLeft();
  return layout;
}

const char* sourceName(DockSource source) {
  switch (source) {
    case DockSource::plank:
      return "Following Plank's tiles";
    case DockSource::taskBar:
      return "Following the task bar's window buttons";
    case DockSource::none:
      break;
  }
  return "No supported dock runs; the stand-in desktop serves as the Dock";
}

// A task bar as a dock: one item per window button that belongs to an installed
// application, placed where the bar's windows `bars` show its button.
DockLayout taskBarDock(const std::vector<TaskButton>& buttons, std::int32_t pid, const std::vector<QRect>& bars,
                       const ScreenLayout& layout) {
  DockLayout dock;
  dock.pid = pid;
  const std::vector<LauncherApp> apps = launcherApps();
  for (const TaskButton& button : buttons) {
    const LauncherApp* app = appOfWindow(button, apps, processExecutable);
    // A window of no installed application gives no item.
    if (!app) continue;
    DockLayoutItem item;
    item.desktopId = app->id;
    item.path = app->path;
    item.title = app->name;
    // A button at x 2035 with the primary screen starting at 1920 gets x 115. A button that fails
    // the test keeps its item, but without a frame.
    if (fromTaskBar(button.button, bars, layout.screens))
      item.frame = QRectF(button.button).translated(-QPointF(layout.primaryOrigin));
    if (button.button.width() < button.button.height()) dock.edge = ScreenEdge::left;
    dock.items.push_back(std::move(item));
  }
  return dock;
}

}  // namespace

// What one read found, handed from the reader thread to the main thread by value, so neither needs
// a lock.
struct RealDockFollower::Result {
  DockSource source = DockSource::none;
  std::optional<DockLayout> dock;
  std::vector<DockProblem> problems;
  std::size_t calls = 0;
  PlankHiding hiding;
};

RealDockFollower::RealDockFollower(StandInDesktop& desktop, const Clock& clock, const QDBusConnection& bus,
                                   Options options)
    : desktop_(desktop), clock_(clock), bus_(bus), options_(std::move(options)) {
  KD_ASSERT_MAIN_THREAD();
  // One thread keeps reads from overlapping.
  readers_.setMaxThreadCount(1);
  pause_.setSingleShot(true);
  connect(&pause_, &QTimer::timeout, this, &RealDockFollower::startRead);
  if (!options_.settings) {
    settingsWatch_ = std::make_unique<PlankSettingsWatch>([this] { changed(); });
    options_.settings = [watch = settingsWatch_.get()] { return watch->read(); };
  }
  if (options_.useX11 && QGuiApplication::platformName() == "xcb") {
    x11_ = X11Desktop::open();
    if (x11_) {
      x11_->onInputShape([this](const QRect& extent) { inputShaped(extent); });
      x11_->watch([this] { changed(); });
    }
  }
  badges_ = std::make_unique<LauncherEntryBadges>(bus_);
  connect(badges_.get(), &LauncherEntryBadges::changed, this, &RealDockFollower::show);

  bus_.connect(kPlankService, kPlankPath, kPlankInterface, "Changed", this, SLOT(plankChanged()));
  // Set up before the question below is sent, so that a Plank starting or leaving in between is
  // still noticed.
  auto* owners = new QDBusServiceWatcher(kPlankService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& owner) { chooseSource(!owner.isEmpty()); });
  const QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "NameHasOwner")
                           << QString(kPlankService);
  auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(ask, static_cast<int>(options_.callTimeout.count())), this);
  connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<bool> reply = *call;
    // An error or timeout counts as no Plank. The read that follows then looks for a task bar.
    chooseSource(reply.isValid() && reply.value());
  });
}

// Waiting comes before anything is torn down, since a running read uses `this` and the X11 object
// through plain pointers. The layout is withdrawn only if a dock was being followed.
RealDockFollower::~RealDockFollower() {
  pause_.stop();
  readers_.waitForDone();
  if (source_ != DockSource::none) {
    desktop_.dockLayout().publish(std::nullopt);
  }
}

// Only notes the owner and asks for a read; `source_` changes when that read's result arrives.
void RealDockFollower::chooseSource(bool plankOwned) {
  plankOwned_ = plankOwned;
  changed();
}

void RealDockFollower::inputShaped(const QRect& extent) {
  const int thickness = !last_ || last_->horizontal() ? extent.height() : extent.width();
  // Stored before the checks below, so that the next step is compared with this one even if this
  // one is ignored.
  const std::optional<int> before = std::exchange(inputThickness_, thickness);
  // A zooming dock widens its region under the pointer too.
  if (source_ != DockSource::plank || !last_ || !before || *before == thickness || hiding_.distance <= 0 ||
      settings_.hideMode == "none" || settings_.zoom) {
    return;
  }
  const bool hides = thickness < *before;
  const double now = clock_.mediaTime();
  // The latest start this step allows.
  const double latest = now - plankSlideSeconds(hiding_, hides, thickness);
  // A step in the same direction refines the running slide; a reversal, or a step after its end,
  // begins a new one. If the start is 19.9, a step giving 19.92 is ignored and one giving 19.88
  // moves it.
  if (slide_ && slide_->hides == hides && now < slide_->end()) {
    // A step that reaches this thread late would put the start too late: it only ever
    // moves earlier.
    if (latest >= slide_->start) return;
    slide_->start = latest;
  } else {
    slide_ = DockSlide{latest, hides, hiding_.seconds, hiding_.distance};
  }
  show();
}

// Each call extends the time of following, but starts a read only when none runs or is due. During
// a read it leaves a flag for `received`; during the pause the timer's read will serve.
void RealDockFollower::changed() {
  followUntil_ = clock_.mediaTime() + options_.followSeconds;
  if (reading_) {
    readWaits_ = true;
  } else if (!pause_.isActive()) {
    startRead();
  }
}

void RealDockFollower::startRead() {
  reading_ = true;
  const PlankSettings settings = options_.settings();
  // Kept so that `inputShaped` and `show` judge by the same settings as this read.
  settings_ = settings;
  const ScreenLayout layout = screenLayout();
  const bool plank = plankOwned_;
  X11Desktop* x11 = x11_.get();
  const Options& o = options_;
  // The values are copied into the task, so changes on the main thread cannot reach a read under
  // way.
  readers_.start([this, bus = bus_, settings, layout, plank, x11, callTimeout = o.callTimeout, budget = o.budget] {
    Result result;
    if (plank) {
      const DockWindowFrame window = [x11](std::int32_t pid) { return x11 ? x11->largestWindowOf(pid) : std::nullopt; };
      PlankReading reading = readPlank(bus, settings, layout, window, callTimeout, budget);
      result.source = DockSource::plank;
      result.dock = std::move(reading.dock);
      result.problems = std::move(reading.problems);
      result.calls = reading.calls;
      result.hiding = reading.hiding;
      if (result.dock && x11) result.dock->hidden = x11->hidden(result.dock->pid);
    } else if (x11) {
      const std::vector<TaskButton> buttons = x11->taskButtons();
      if (!buttons.empty()) {
        result.source = DockSource::taskBar;
        // 0 stands for an unknown panel: no bar windows are asked for, and the buttons are then
        // judged by the screens alone.
        const std::int32_t panel = x11->panelPid().value_or(0);
        result.dock = taskBarDock(buttons, panel, panel ? x11->windowFramesOf(panel) : std::vector<QRect>{}, layout);
      }
    }
    // The follower outlives its readers (it waits for them), and the call is queued to
    // its thread.
    QMetaObject::invokeMethod(
        this, [this, result = std::move(result)]() mutable { received(std::move(result)); }, Qt::QueuedConnection);
  });
}

void RealDockFollower::received(Result result) {
  reading_ = false;
  calls_ += result.calls;
  for (const DockProblem& problem : result.problems) {
    if (logged_.size() >= kMaxLoggedProblems) logged_.clear();
    // The cause, where there is one, is the key, so a text that varies with each read is logged
    // once for the same cause.
    if (logged_.insert(problem.cause.empty() ? problem.text : problem.cause).second) {
      qCWarning(lcRealDock, "%s", problem.text.c_str());
    }
  }
  if (result.source != source_) {
    source_ = result.source;
    qCInfo(lcRealDock, "%s", sourceName(source_));
  }
  // A dock still moving after a change is read again until it settles; a change that
  // came during this read is read once more, however many came.
  const bool moved = result.dock != last_;
  last_ = std::move(result.dock);
  hiding_ = result.hiding;
  // The windows are watched anew only when the process changes, not after each read.
  if (x11_ && source_ == DockSource::plank && last_ && last_->pid != watchedPid_) {
    watchedPid_ = last_->pid;
    x11_->watchWindowsOf(watchedPid_);
  }
  show();
  // Comes after the new layout and hiding are stored, so a callback run from here works with this
  // read's values.
  if (x11_) x11_->deliverQueued();
  emit shown();
  // The flag is cleared in either case. With 0.6 seconds of following, a change at 5.0 lets a read
  // that found movement ask for another until 5.6.
  if (std::exchange(readWaits_, false) || (moved && clock_.mediaTime() < followUntil_)) {
    pause_.start(static_cast<int>(options_.pause.count()));
  }
}

void RealDockFollower::show() {
  if (source_ == DockSource::none) {
    desktop_.dockLayout().publish(std::nullopt);
    return;
  }
  // A copy, so that badges and dropped frames never enter `last_` and make the next read look
  // moved. A followed dock that gave no layout is published as an empty one, unlike no dock at
  // all.
  DockLayout dock = last_.value_or(DockLayout{});
  // A zooming dock magnifies and moves its icons under the pointer in ways its items
  // interface does not tell: the artwork steps aside until the pointer leaves.
  const bool zooming = source_ == DockSource::plank && settings_.zoom && x11_ && x11_->pointerOverWatchedDock();
  for (DockLayoutItem& item : dock.items) {
    item.badge = badges_->badge(item.desktopId);
    if (zooming) item.frame.reset();
  }
  dock.slide = slide_;
  desktop_.dockLayout().publish(std::move(dock));
}

}  // namespace kd::platform
