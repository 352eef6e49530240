// The user's real dock as the rest of the program reads the Dock: where a dock item
// sits (Plank's settings and hover positions turned into tile rectangles) and which
// application it shows.
#pragma once

#include "platform/DockLayout.h"

#include <QRect>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kd::platform {

// GTK's position numbers (left 0, right 1, top 2, bottom 3), as Plank's hover position
// reports its edge; none for another number.
std::optional<ScreenEdge> edgeFromGtkPosition(int position);

// Plank's padding between the screen edge and its icons: the theme's BottomPadding is
// in tenths of the icon size, and Plank keeps whole pixels of it.
int plankPadding(double bottomPadding, int iconSize);

// The icon size Plank draws: `iconSize`, or less where Plank shrank its icons to fit
// the screen, found from the spacing of neighbouring items' `centres` along the dock
// (an icon and the theme's `itemPadding` in tenths of the icon size, in whole pixels).
int plankDrawnIconSize(std::vector<int> centres, int iconSize, double itemPadding);

// The rectangle of the tile whose hover position is `hover` (its centre along the dock)
// on a dock of `iconSize` at `edge` of `area` (the dock's window on its screen, or the
// screen), `padding` pixels from that edge. All in the same coordinates as `area`.
QRectF plankTileFrame(ScreenEdge edge, QPoint hover, const QRect& area, int iconSize, int padding);

// Whether `frame` can be a dock tile on one of `screens`: a square of sensible size that
// lies on a screen. A dock that reports anything else is not followed.
bool plausibleTileFrame(const QRectF& frame, std::span<const QRect> screens);

// The desktop-file id at the end of a dock item's or a launcher entry's address
// ("file:///usr/share/applications/org.gnome.Calculator.desktop" and
// "application://org.gnome.Calculator.desktop" both give "org.gnome.Calculator.desktop");
// empty for an address that names none.
std::string desktopFileId(std::string_view address);

}  // namespace kd::platform
