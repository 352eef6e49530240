// Reading the app switcher's list: finding an application's button among its children
// (the remembered index first), confirming a remembered button with one read, and
// finding the list itself among the Dock's children or under a point. Accessibility
// reads only, so any thread may call these.
#pragma once

#include "platform/Accessibility.h"

#include <QRectF>

#include <cstddef>
#include <optional>
#include <string>

namespace kd::switcher {

// The subrole of the switcher's list.
inline constexpr std::string_view kSwitcherListSubrole = "AXProcessSwitcherList";

// Exact equality of rectangles (QRectF's == is fuzzy): a button moved by any fraction
// of a point is at another place.
bool sameRect(const QRectF& a, const QRectF& b);

// A button found in the switcher: its element, place among the list's children, frame
// (accessibility coordinates) and badge.
struct OpeningButton {
  platform::AXElement button;
  std::size_t index = 0;
  QRectF frame;
  std::optional<std::string> badge;

  bool operator==(const OpeningButton& o) const {
    return button == o.button && index == o.index && sameRect(frame, o.frame) && badge == o.badge;
  }
};

// What to look for: the button titled `name`, trying `previousIndex` first.
struct OpeningTarget {
  std::string name;
  std::optional<std::size_t> previousIndex;

  // The first child titled `name`; none when the list cannot be read, no child has the
  // title, or the first that has it has an empty, infinite or unreadable frame.
  std::optional<OpeningButton> find(platform::Accessibility& ax, const platform::AXElement& list) const;

  bool operator==(const OpeningTarget&) const = default;
};

// The button a staged switcher panel expects at its remembered place.
struct PreparedButton {
  std::size_t index = 0;
  std::string name;
  QRectF expectedFrame;
  std::optional<std::string> badge;

  // The child at `index` when its title, frame and badge are exactly as expected; one
  // ranged read of the children and one read of the three attributes.
  std::optional<platform::AXElement> verify(platform::Accessibility& ax, const platform::AXElement& list) const;

  bool operator==(const PreparedButton& o) const {
    return index == o.index && name == o.name && sameRect(expectedFrame, o.expectedFrame) && badge == o.badge;
  }
};

// The first of the Dock's children with the switcher list's subrole.
std::optional<platform::AXElement> switcherListAmongChildren(platform::Accessibility& ax,
                                                             const platform::AXElement& dock);
// The switcher list when the element at `point` (accessibility coordinates) is one of
// its buttons; a hit on the list itself finds nothing.
std::optional<platform::AXElement> switcherListAt(platform::Accessibility& ax, const platform::AXElement& dock,
                                                  QPointF point);

}  // namespace kd::switcher
