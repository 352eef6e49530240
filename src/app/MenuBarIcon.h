// The menu-bar item's icon: the bundled "VelmoraMenuTemplate" artwork, or a drawn
// stack of squares when the bundle lacks it. Tray panels come light and dark and few
// tint icons for them, so the pale glyph is drawn over a dark outline of itself and
// reads on either.
#pragma once

#include <QIcon>
#include <QString>

namespace kd {

QIcon menuBarIcon(const QString& path = ":/app/VelmoraMenuTemplate.svg");

}  // namespace kd
