// Where the user's real dock shows its items, as the overlay follows it: each item by
// its application (desktop-file id and path) with its icon's rectangle and badge text,
// the dock's edge, whether it hid, and a generation that changes with every reading. A
// real dock (Plank, a task bar) publishes it here; with none published the Dock is the
// stand-in desktop's tree.
#pragma once

#include "json/EnumCases.h"
#include "platform/Subscription.h"

#include <QRectF>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kd::platform {

// The screen edge a dock sits on, with Plank's names for it.
enum class ScreenEdge { left, right, top, bottom };
inline constexpr EnumCase<ScreenEdge> kScreenEdgeCases[] = {
    {ScreenEdge::left, "left"},
    {ScreenEdge::right, "right"},
    {ScreenEdge::top, "top"},
    {ScreenEdge::bottom, "bottom"},
};
constexpr std::span<const EnumCase<ScreenEdge>> enumCases(ScreenEdge) { return kScreenEdgeCases; }

struct DockLayoutItem {
  // "org.gnome.Calculator.desktop"; empty when the dock names no desktop file.
  std::string desktopId;
  // The application's file: its desktop entry.
  std::string path;
  std::string title;
  // The icon as the dock draws it, in pixels from the primary screen's top left (y
  // down); none while it has no place on screen.
  std::optional<QRectF> frame;
  std::optional<std::string> badge;

  bool operator==(const DockLayoutItem&) const = default;
};

// Whether `item` shows the application at `path` (its bundle or desktop entry): the same
// desktop-file id, or the same file once symbolic links are resolved.
bool showsApplication(const DockLayoutItem& item, const std::string& path);

// A dock sliding out of sight or back into place: from `start` (media time, seconds)
// over `seconds`, its icons move `distance` pixels towards its edge, easing in as they
// leave and out as they return, as Plank animates it.
struct DockSlide {
  double start = 0;
  bool hides = false;
  double seconds = 0;
  double distance = 0;

  double end() const { return start + seconds; }
  // Whether the slide still says where the icons are at `time`: until a while after its
  // end, by when a reading of the dock tells that it hid or showed.
  bool current(double time) const { return time < end() + 0.5; }
  // How far the icons are from their place at `time`, in whole pixels: 0 in place,
  // `distance` out of sight.
  double offset(double time) const;
  bool operator==(const DockSlide&) const = default;
};

// `frame` moved `offset` pixels towards the screen's `edge`.
QRectF slidFrame(const QRectF& frame, ScreenEdge edge, double offset);

struct DockLayout {
  // The dock's process.
  std::int32_t pid = 0;
  ScreenEdge edge = ScreenEdge::bottom;
  bool hidden = false;
  std::uint64_t generation = 0;
  std::vector<DockLayoutItem> items;
  // The slide the dock began last, if any; once it has ended and the dock has been read
  // again, `hidden` says the same.
  std::optional<DockSlide> slide;

  bool horizontal() const { return edge == ScreenEdge::bottom || edge == ScreenEdge::top; }
  bool operator==(const DockLayout&) const = default;
};

// The layout published last, for any thread.
class DockLayoutFeed {
 public:
  // Sets the layout, none when no real dock is followed, giving it the next generation;
  // then calls the subscribers on this thread.
  void publish(std::optional<DockLayout> layout);
  std::shared_ptr<const DockLayout> current() const;
  // Calls `published` after each publication; the feed must outlive the subscription.
  Subscription onPublish(std::function<void()> published) const;

 private:
  mutable std::mutex mutex_;
  std::uint64_t generation_ = 0;
  std::shared_ptr<const DockLayout> current_;
  mutable std::uint64_t lastSubscriber_ = 0;
  mutable std::vector<std::pair<std::uint64_t, std::function<void()>>> subscribers_;
};

}  // namespace kd::platform
