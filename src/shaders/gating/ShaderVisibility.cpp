/*
 * Works out whether the Dock or the app switcher is on a display, and from that whether animating
 * is worthwhile. AnimationSurfaces asks ShaderVisibility, which walks the Dock's accessibility
 * tree and then lets a followed dock layout replace the Dock's part of the answer. Each of the two
 * keeps its last answer for its own short time. The process id found during the walk is shared
 * state: it tells whether the cached root element still holds and whether a Dock runs at all.
 */
#include "shaders/gating/ShaderVisibility.h"

#include "platform/DockLayout.h"
#include "platform/MainThread.h"
#include "platform/desktop/PrimaryScreenOrigin.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace kd {

std::vector<QRectF> boundsFromPrimaryScreen(const std::vector<QRect>& screens, QPoint primaryTopLeft) {
  std::vector<QRectF> bounds;
  bounds.reserve(screens.size());
  // With the primary screen at (1920, 0), a screen at (0, 0) moves to (-1920, 0); bounds left of
  // or above the primary are negative.
  for (const QRect& screen : screens) bounds.emplace_back(screen.translated(-primaryTopLeft));
  return bounds;
}

std::vector<QRectF> screenBounds() {
  std::vector<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->geometry());
  return boundsFromPrimaryScreen(screens, platform::primaryScreenOrigin());
}

ShaderVisibility::ShaderVisibility(platform::Accessibility& accessibility, platform::RunningApplications& applications,
                                   const platform::DockLayoutFeed& dockLayout, DisplayBounds displays,
                                   const platform::Clock& clock)
    : accessibility_(accessibility),
      applications_(applications),
      dockLayout_(dockLayout),
      displays_(std::move(displays)),
      clock_(clock) {}

ShaderVisibility::State ShaderVisibility::read() {
  KD_ASSERT_MAIN_THREAD();
  const double now = clock_.mediaTime();
  if (now - lastRead_ < 0.002) return state_;
  // Noted before the walk, so a failed one is not repeated within the 2 ms either.
  lastRead_ = now;
  // The switcher is the stand-in's alone; a followed real dock is the Dock.
  state_ = readTree();
  // Replaces the Dock flag only. The tree is read even while a layout is followed, because the
  // switcher flag and the process id come from it.
  if (const auto layout = dockLayout_.current()) {
    const std::vector<QRectF> displays = displays_();
    state_.dock = !layout->hidden && std::ranges::any_of(layout->items, [&](const platform::DockLayoutItem& item) {
      return item.frame &&
             std::ranges::any_of(displays, [&](const QRectF& d) { return d.contains(item.frame->center()); });
    });
  }
  return state_;
}

ShaderVisibility::State ShaderVisibility::readTree() {
  State state;

  // A Dock that quit or restarted has left the list; the new one has a new tree.
  const std::vector<platform::RunningApplication> running = applications_.applications();
  // The id alone is not enough: an entry can still be listed while marked as terminated.
  const bool cachedRuns = dockPid_ && std::any_of(running.begin(), running.end(), [&](const auto& app) {
                            return app.pid == *dockPid_ && !app.terminated;
                          });
  if (!cachedRuns) {
    // Both are dropped together, since the root element belongs to the old process. If no Dock is
    // found they stay empty and the state is all false.
    dockPid_.reset();
    root_.reset();
    for (const platform::RunningApplication& app : running) {
      if (app.bundleIdentifier != platform::kDockBundleIdentifier) continue;
      dockPid_ = app.pid;
      root_ = accessibility_.applicationElement(app.pid);
      break;
    }
  }
  if (!root_) return state;

  const platform::AXRead children = accessibility_.copyAttribute(*root_, "AXChildren");
  const auto* elements = children.as<std::vector<platform::AXElement>>();
  if (!elements) return state;
  const std::vector<QRectF> displays = displays_();
  for (const platform::AXElement& child : *elements) {
    const platform::AXRead frame = accessibility_.copyAttribute(child, "AXFrame");
    const QRectF* rect = frame.as<QRectF>();
    if (!rect) continue;
    const QPointF centre = rect->center();
    // Tested before the two further reads, so elements off the displays cost one. On a display
    // 1080 high, a Dock hidden at y 1080 with height 70 has its centre at 1115 and is skipped.
    if (std::none_of(displays.begin(), displays.end(), [&](const QRectF& d) { return d.contains(centre); })) continue;
    const platform::AXRead subrole = accessibility_.copyAttribute(child, "AXSubrole");
    // The switcher is sorted out first and skips the role test, so it cannot count as the Dock's
    // list as well.
    if (const std::string* s = subrole.as<std::string>(); s && *s == "AXProcessSwitcherList") {
      state.switcher = true;
      continue;
    }
    const platform::AXRead role = accessibility_.copyAttribute(child, "AXRole");
    if (const std::string* r = role.as<std::string>(); r && *r == "AXList") state.dock = true;
  }
  return state;
}

AnimationSurfaces::AnimationSurfaces(ShaderVisibility& visibility, platform::InputState& input,
                                     platform::AccessibilityTrust& trust)
    : visibility_(visibility), input_(input), trust_(trust) {}

bool AnimationSurfaces::animationSurfaceVisible(double now) {
  KD_ASSERT_MAIN_THREAD();
  // Leaves the cache untouched, so once Command is released an answer less than 0.1 s old is used
  // again.
  if (input_.modifierFlags() & platform::kCommandModifier) return true;
  if (now - lastRead_ < 0.1) return visible_;
  lastRead_ = now;
  // Has to come before dockRuns() below, which reports the process this read found.
  const ShaderVisibility::State state = visibility_.read();
  // Untrusted, the tree is unreadable and the tiles may be on show; but with no Dock
  // running there is nothing to animate on.
  visible_ = state.dock || state.switcher || (!trust_.isTrusted() && visibility_.dockRuns());
  return visible_;
}

}  // namespace kd
