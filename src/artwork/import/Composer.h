// Rendering an Icon Composer document (a package folder "X.icon" holding "icon.json" and
// an "Assets" folder of layer images) into one 1024-pixel image: the background fill, then
// the groups with their layers, each placed, faded and optionally recoloured, as the light
// appearance on macOS shows them, inside the rounded body of an icon with a margin of
// 100 pixels. Files never lead out of the package: "icon.json" must lie in it, every
// image in its "Assets" folder, and an SVG image may reference only its own elements.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <optional>
#include <string>
#include <string_view>

namespace kd {

struct Composer {
  static constexpr int side = 1024;
  // Larger "icon.json" files are not read.
  static constexpr qint64 maxDocumentBytes = qint64{256} << 10;
  // A document whose images decode to more pixels than this, counting each image once
  // however many layers name it, is not rendered: as many as 32 layers of distinct
  // 1024-point images.
  static constexpr qint64 maxDecodedPixels = qint64{32} << 20;

  // PNG data of the document at `path`. Throws CustomIconError (composer), or the
  // FileError or JsonError of reading "icon.json".
  static QByteArray render(const std::string& path);
  // The rendered document before encoding: side × side, premultiplied ARGB32.
  static QImage renderImage(const std::string& path);

  // The colour of a colour string "space:red,green,blue,alpha" (four plain decimal
  // numbers); "display-p3" is converted to sRGB, any other space is taken as sRGB.
  // Components are clamped to 0…1. None when the text is not such a string.
  static std::optional<QColor> color(std::string_view text);
};

}  // namespace kd
