/*
 * Finds the app switcher's list and its buttons through accessibility reads, and answers "none"
 * whenever a read fails or brings another type of value. A caller first gets the list, from the
 * Dock's children or from a point on the screen, and passes it to find for a search by title or to
 * verify for one remembered place. Both read the same three attributes in one call and pick the
 * results by position. Nothing is kept between calls, so an answer describes the screen only as it
 * was when read.
 */
#include "switcher/OpeningSearch.h"

#include <array>
#include <cmath>

namespace kd::switcher {

using platform::AXElement;
using platform::AXMultiRead;
using platform::AXRead;

namespace {

// The order is a contract: find and verify take the title at 0, the frame at 1 and the badge at 2,
// and both check for exactly 3 results.
constexpr std::array<std::string_view, 3> kButtonAttributes = {"AXTitle", "AXFrame", "AXStatusLabel"};

bool isFinite(const QRectF& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// A value that is not a string counts as no badge.
std::optional<std::string> badgeOf(const AXRead& read) {
  if (const auto* text = read.as<std::string>()) return *text;
  return std::nullopt;
}

bool hasSwitcherSubrole(platform::Accessibility& ax, const AXElement& element) {
  const AXRead subrole = ax.copyAttribute(element, "AXSubrole");
  const auto* text = subrole.as<std::string>();
  return text && *text == kSwitcherListSubrole;
}

}  // namespace

bool sameRect(const QRectF& a, const QRectF& b) {
  return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

std::optional<OpeningButton> OpeningTarget::find(platform::Accessibility& ax, const AXElement& list) const {
  const AXRead read = ax.copyAttribute(list, "AXChildren");
  const auto* children = read.as<std::vector<AXElement>>();
  if (!children) return std::nullopt;
  const std::size_t n = children->size();
  const bool remembered = previousIndex && *previousIndex < n;
  for (std::size_t k = 0; k < n; ++k) {
    // The remembered index first, the others in their order.
    std::size_t i = k;
    // With 3 remembered among 5 children the order is 3, 0, 1, 2, 4: steps up to the remembered
    // index are shifted down by one, later ones are unchanged, so each child is visited once.
    if (remembered) i = k == 0 ? *previousIndex : (k <= *previousIndex ? k - 1 : k);
    const AXElement& child = (*children)[i];
    const AXMultiRead values = ax.copyAttributes(child, kButtonAttributes);
    // A child that cannot be read is skipped; the size check also guards the indexing below.
    if (values.error != platform::AXError::success || values.values.size() != 3) continue;
    const auto* title = values.values[0].as<std::string>();
    const AXRead& frameRead = values.values[1];
    if (!title || *title != name || !frameRead.ok() || std::holds_alternative<std::monostate>(frameRead.value)) {
      continue;
    }
    // The first button with the title decides: a bad frame ends the search.
    const auto* frame = frameRead.as<QRectF>();
    if (!frame || frame->isEmpty() || !isFinite(*frame)) return std::nullopt;
    return OpeningButton{child, i, *frame, badgeOf(values.values[2])};
  }
  return std::nullopt;
}

std::optional<AXElement> PreparedButton::verify(platform::Accessibility& ax, const AXElement& list) const {
  // An index past the end shows up as a failed or empty read, and both give none.
  const AXRead read = ax.copyAttributeValues(list, "AXChildren", index, 1);
  const auto* children = read.as<std::vector<AXElement>>();
  if (!children || children->empty()) return std::nullopt;
  const AXElement button = children->front();
  const AXMultiRead values = ax.copyAttributes(button, kButtonAttributes);
  if (values.error != platform::AXError::success || values.values.size() != 3) return std::nullopt;
  const auto* title = values.values[0].as<std::string>();
  if (!title || *title != name) return std::nullopt;
  const auto* frame = values.values[1].as<QRectF>();
  if (!frame || !sameRect(*frame, expectedFrame)) return std::nullopt;
  // Two missing badges are equal, but a missing badge differs from an empty one.
  if (badgeOf(values.values[2]) != badge) return std::nullopt;
  return button;
}

std::optional<AXElement> switcherListAmongChildren(platform::Accessibility& ax, const AXElement& dock) {
  const AXRead read = ax.copyAttribute(dock, "AXChildren");
  const auto* children = read.as<std::vector<AXElement>>();
  if (!children) return std::nullopt;
  for (const AXElement& child : *children) {
    if (hasSwitcherSubrole(ax, child)) return child;
  }
  return std::nullopt;
}

std::optional<AXElement> switcherListAt(platform::Accessibility& ax, const AXElement& dock, QPointF point) {
  const AXRead hit = ax.elementAtPosition(dock, point);
  const auto* element = hit.as<AXElement>();
  if (!element) return std::nullopt;
  // Only one level is climbed: the element hit must be a direct child of the list.
  const AXRead parentRead = ax.copyAttribute(*element, "AXParent");
  const auto* parent = parentRead.as<AXElement>();
  if (!parent || !hasSwitcherSubrole(ax, *parent)) return std::nullopt;
  return *parent;
}

}  // namespace kd::switcher
