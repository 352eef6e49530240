// Reading a user-chosen image file into the PNG data a style keeps as its custom artwork:
// PNG and ICNS images re-encoded at most 1024 pixels on their longer side, and Icon
// Composer documents rendered by Composer. The file's content decides its type; the
// extension only says which type it must be.
#pragma once

#include "platform/FilePanels.h"

#include <QByteArray>
#include <QImageReader>

#include <array>
#include <string>
#include <string_view>

namespace kd {

struct CustomIcon {
  static constexpr std::array<std::string_view, 3> extensions = {"png", "icns", "icon"};
  // The types offered in open panels.
  static constexpr std::array<platform::FileType, 3> contentTypes = {platform::FileType::png, platform::FileType::icns,
                                                                     platform::FileType::iconDocument};
  static constexpr int maxSide = 1024;

  // PNG data for the file at `path`. Throws CustomIconError, or for an Icon Composer
  // document also the FileError and JsonError of reading its "icon.json".
  static QByteArray load(const std::string& path);

  // PNG data of the widest image `source` holds (the first of equally wide ones), scaled
  // down to maxSide on its longer side when larger, never enlarged, from an image of up
  // to kMaxFittedImagePixels. Throws CustomIconError: too large when only images beyond
  // that were found.
  static QByteArray png(QImageReader& source);
};

// The lower-cased extension of the path's last component ("" for none, or for a name
// that only starts with a dot); trailing separators of a folder are ignored.
std::string lowerExtension(std::string_view path);

}  // namespace kd
