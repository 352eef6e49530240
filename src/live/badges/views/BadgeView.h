// The painted sample badge, as the Dock shows one: the red plate with its count at the
// icon's top right and the badge effect running around it. The view is 1.32 times the
// icon's side, so the effect may stand out beyond the icon's corner. Its owner sets the
// state, the switcher flag and the time and calls update(); it keeps no timer. Drawn
// into an image (for a share card) it has no window, and the pointer is not sampled.
#pragma once

#include "live/badges/EditorBadgeState.h"
#include "live/badges/render/BadgeFire.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace kd {

namespace platform {
class Clock;
}  // namespace platform

// The Dock's badge red.
inline constexpr QColor kBadgeRed{255, 59, 48};

// The plate of a sample badge in a view of `bounds` (y down) whose count text is
// `textWidth` wide: 0.37 of the icon's side high (0.388 for the app switcher), as wide
// as the text plus a margin, at least as wide as high and at most the side, its top
// right corner near the icon's top right (a little further out for the switcher).
QRectF badgePlate(const QRectF& bounds, double textWidth, bool switcher);

// The system font in medium weight, `pixels` high on `device`, for the count on a badge.
QFont badgeCountFont(double pixels, const QPaintDevice& device);

// The count as the badge shows it, in the locale's grouping ("12,345").
QString badgeCountText(std::int64_t count);
// What a screen reader says for the badge: "Dock badge, 12345" (or "Example badge, …"
// for a sample count), the count in plain digits.
QString badgeSpokenLabel(const EditorBadgeState& state);

class BadgeView : public QWidget {
 public:
  explicit BadgeView(QWidget* parent = nullptr);

  FireDraft draft;
  bool switcher = false;
  EditorBadgeState state;
  double time = 0;
  // Times the pointer draft; none: the pointer is never sampled.
  const platform::Clock* clock = nullptr;
  // Under Reduce Motion the pointer moves nothing.
  bool reduceMotion = false;

  // The badge drawn into a transparent square image of `side` pixels, without the
  // pointer; count below 1 gives a clear image.
  QImage render(int side) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Samples the pointer into `pointerDraft` first when asked to and the view is in a window.
  void paint(QPainter& painter, const QRectF& bounds, FireDraft& pointerDraft, bool samplePointer) const;
};

}  // namespace kd
