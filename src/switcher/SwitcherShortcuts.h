// The shortcut watcher of the app switcher. It follows the Command-Tab gesture on a
// thread of its own that reads the desktop's input stream, keeps the gesture's state
// (its identifier, live chord, released or cancelled, a Tab nobody has handled yet),
// hands each step to the main thread, and offers a modifier standby for when no key
// event can be seen (no tap, or secure input on). It also owns the visibility of the
// switcher panels' artwork: a registered artwork paints only while a short hold runs,
// which the switcher code renews while it sees the switcher; releasing or cancelling
// the gesture ends every hold at once.
//
// One mutex guards the gesture state and the artwork list; it is never held while
// calling out. The public operations are for the main thread unless stated.
#pragma once

#include "platform/AccessibilityTrust.h"
#include "platform/InputState.h"
#include "platform/MediaTime.h"

#include <QRectF>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QObject;
class QThread;
class QTimer;

namespace kd::switcher {

class SwitcherShortcuts;

// One switcher panel's artwork as the watcher shows and hides it.
class SwitcherArtwork {
 public:
  ~SwitcherArtwork();
  SwitcherArtwork(const SwitcherArtwork&) = delete;
  SwitcherArtwork& operator=(const SwitcherArtwork&) = delete;

  // Owners whose artwork follows the liquid stage are presented first.
  bool tracksLiquid() const { return tracksLiquid_; }
  // Whether the artwork paints at media time `now`: a hold runs. Any thread.
  bool visibleAt(double now) const { return now < visibleUntil_.load(); }
  double visibleUntil() const { return visibleUntil_.load(); }
  double lastEvidence() const { return lastEvidence_.load(); }

 private:
  friend class SwitcherShortcuts;
  SwitcherArtwork(std::function<void()> repaint, bool tracksLiquid);

  static constexpr double never = -std::numeric_limits<double>::infinity();
  std::function<void()> repaint_;
  bool tracksLiquid_;
  std::atomic<double> lastEvidence_{never};
  std::atomic<double> visibleUntil_{never};
  std::unique_ptr<QTimer> holdEnd_;  // repaints when the hold ends
};

class SwitcherShortcuts {
 public:
  enum class Action { tab, release, escape };

  // Hold length and the least spacing of two holds, in seconds.
  static constexpr double kHold = 0.15;
  static constexpr double kHoldSpacing = 0.025;

  SwitcherShortcuts(platform::InputState& input, platform::AccessibilityTrust& trust, const platform::Clock& clock);
  ~SwitcherShortcuts();
  SwitcherShortcuts(const SwitcherShortcuts&) = delete;
  SwitcherShortcuts& operator=(const SwitcherShortcuts&) = delete;

  // Starts the tap thread, which hands every accepted action to `handler` on the main
  // thread. Nothing when it runs already or the program is not trusted.
  void start(std::function<void(Action)> handler);
  // Stops the thread and ends any gesture.
  void stop();
  // The tap thread runs.
  bool running() const { return thread_ != nullptr; }
  // Blocks until the tap thread listens, or has ended without a tap, at most 10 s: an
  // input event posted before then reaches no tap.
  void waitUntilTapListens() const;
  // Blocks until the tap thread has handled the events posted to it before the call.
  void waitForTap();

  // The current gesture's identifier. Any thread.
  std::uint64_t opening() const;
  bool hasLiveChord() const;
  bool isInStandby() const;
  bool cancelled() const;
  bool tapAvailable() const;
  // Neither released nor cancelled.
  bool permitsOpening() const;
  // The switcher buttons' frames (accessibility coordinates), kept only during a chord.
  void setSelectionTargets(std::vector<QRectF> frames);
  // Whether a Tab was seen that nobody has taken; clears it.
  bool takePendingOpen();
  // Follows a gesture without the tap: true when a standby began (or ended).
  bool beginModifierStandby();
  bool endModifierStandby();

  // Registers a switcher panel's artwork, invisible until revealed; `repaint` is called
  // on the main thread when its visibility changes.
  std::shared_ptr<SwitcherArtwork> registerArtwork(std::function<void()> repaint, bool tracksLiquid);
  // Renews the artwork's hold while the gesture permits opening; false otherwise.
  bool reveal(SwitcherArtwork& artwork);

  // With "--opening-trace" among the program's arguments, logs "opening <media time>
  // <message>"; otherwise `message` is never called.
  template <class Message>
  static void trace(Message&& message) {
    if (tracing()) writeTrace(message());
  }

  // The tap thread's name.
  static constexpr const char* kThreadName = "Kaleidrop switcher shortcuts";

 private:
  struct Listener;
  static bool tracing();
  static void writeTrace(const std::string& message);
  void runTap(const std::shared_ptr<Listener>& listener);
  void tapEvent(const platform::InputEvent& event, const std::shared_ptr<Listener>& listener);
  void receive(Action action, const std::shared_ptr<Listener>& listener);
  // Ends every hold; the caller holds the lock. Returns the artworks to repaint.
  std::vector<std::shared_ptr<SwitcherArtwork>> hideAllLocked();
  void repaintLater(std::vector<std::shared_ptr<SwitcherArtwork>> artworks);

  platform::InputState& input_;
  platform::AccessibilityTrust& trust_;
  const platform::Clock& clock_;
  // Lives on the main thread; queued calls to it die with the watcher.
  std::unique_ptr<QObject> main_;
  std::unique_ptr<QThread> thread_;
  std::atomic<QObject*> tapContext_{nullptr};  // lives on the tap thread while it taps

  mutable std::mutex mutex_;
  std::vector<std::weak_ptr<SwitcherArtwork>> artwork_;
  std::uint64_t revision_ = 0;
  std::uint64_t gesture_ = 0;
  bool released_ = false;
  bool inChord_ = false;
  bool modifierStandby_ = false;
  std::vector<QRectF> selectionTargets_;
  bool escaped_ = false;
  bool pendingOpen_ = false;
  bool tapAvailable_ = false;
};

}  // namespace kd::switcher
