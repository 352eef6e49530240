// Images as PNG data, the form records and exports keep them in.
#pragma once

#include <QByteArray>
#include <QImage>

namespace kd {

// The image encoded as PNG; empty for a null image or when encoding fails.
QByteArray pngData(const QImage& image);

}  // namespace kd
