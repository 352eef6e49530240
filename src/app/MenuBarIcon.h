// The menu-bar item's icon: the bundled "VelmoraMenuTemplate" artwork, or a drawn
// stack of squares when the bundle lacks it. Marked as a mask, so a desktop that
// tints such icons draws it in the panel's own colour.
#pragma once

#include <QIcon>
#include <QString>

namespace kd {

QIcon menuBarIcon(const QString& path = ":/app/VelmoraMenuTemplate.svg");

}  // namespace kd
