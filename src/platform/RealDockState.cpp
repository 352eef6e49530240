/*
 * Turns what a Plank dock reports into the program's own terms: an edge, an icon size, a tile
 * rectangle and a desktop-file id. The functions are pure and keep no state. plankPadding serves
 * both as a step of plankDrawnIconSize and for a theme's edge padding.
 */
#include "platform/RealDockState.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace kd::platform {

std::optional<ScreenEdge> edgeFromGtkPosition(int position) {
  switch (position) {
    case 0:
      return ScreenEdge::left;
    case 1:
      return ScreenEdge::right;
    case 2:
      return ScreenEdge::top;
    case 3:
      return ScreenEdge::bottom;
    default:
      return std::nullopt;
  }
}

int plankPadding(double bottomPadding, int iconSize) {
  if (!std::isfinite(bottomPadding)) return 0;
  // The cast cuts the fraction off: 1.5 tenths of a 45 pixel icon is 6.75, so 6.
  return static_cast<int>(bottomPadding / 10 * iconSize);
}

int plankDrawnIconSize(std::vector<int> centres, int iconSize, double itemPadding) {
  std::sort(centres.begin(), centres.end());
  std::optional<int> spacing;
  for (std::size_t i = 1; i < centres.size(); ++i) {
    const int d = centres[i] - centres[i - 1];
    // The smallest gap counts, since an item missing from `centres` leaves a wider one; equal
    // centres are skipped.
    if (d > 0 && (!spacing || d < *spacing)) spacing = d;
  }
  if (!spacing) return iconSize;
  // Takes the largest size that fits. With centres 100, 160 and 220, `iconSize` 64 and
  // `itemPadding` 2.5, the spacing is 60: 49 + 12 is too wide, 48 + 12 fits, so 48.
  for (int size = iconSize; size > 0; --size) {
    if (size + plankPadding(itemPadding, size) <= *spacing) return size;
  }
  return iconSize;
}

QRectF plankTileFrame(ScreenEdge edge, QPoint hover, const QRect& area, int iconSize, int padding) {
  const double s = iconSize;
  const double half = s / 2;
  // QRect's right() and bottom() are the last pixels inside; the edges are one further.
  const double right = area.x() + area.width();
  const double bottom = area.y() + area.height();
  switch (edge) {
    case ScreenEdge::bottom:
      return {hover.x() - half, bottom - padding - s, s, s};
    case ScreenEdge::top:
      return {hover.x() - half, area.y() + static_cast<double>(padding), s, s};
    case ScreenEdge::left:
      return {area.x() + static_cast<double>(padding), hover.y() - half, s, s};
    case ScreenEdge::right:
      return {right - padding - s, hover.y() - half, s, s};
  }
  return {};
}

bool plausibleTileFrame(const QRectF& frame, std::span<const QRect> screens) {
  constexpr double kSmallest = 8, kLargest = 512;
  // Comparing the sides exactly also refuses a NaN size, as NaN equals nothing.
  if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || frame.width() != frame.height()) return false;
  if (frame.width() < kSmallest || frame.width() > kLargest) return false;
  for (const QRect& screen : screens) {
    // The whole frame must lie on one screen; a frame across two is refused.
    if (QRectF(screen).contains(frame)) return true;
  }
  return false;
}

std::string desktopFileId(std::string_view address) {
  // Launcher entries' addresses put the id where a URL has its host, which QUrl would
  // turn to lower case.
  constexpr std::string_view kApplication = "application://";
  QString name;
  if (address.starts_with(kApplication)) {
    address.remove_prefix(kApplication.size());
    name = QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()));
  } else {
    const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
    name = url.path().section('/', -1);
  }
  // ".desktop" alone has 8 characters and names no application.
  if (!name.endsWith(".desktop") || name.size() <= 8 || name.contains('/')) return {};
  return name.toStdString();
}

}  // namespace kd::platform
