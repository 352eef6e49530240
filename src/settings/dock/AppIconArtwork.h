// The program's own icon artwork from its folder of resources: the idle icon, the stills
// of the basic styles and the frames of the animated style, each loaded once and kept.
// A missing or unreadable picture falls back to the idle icon and is tried again on the
// next use. Main thread only.
#pragma once

#include "settings/AppIconStyle.h"

#include <QImage>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace kd {

// The frame side the icon's pictures are drawn at.
inline constexpr int kAppIconSide = 256;

// The frames of a sprite sheet of 12 columns and 10 rows of square cells, row by row from
// the top left, each drawn at (25, 25) with side 206 in a 256-unit frame that is cut at
// `side` pixels. Empty when the sheet is not exactly ten cells high or `side` is below 1.
std::vector<QImage> cutSpriteSheet(const QImage& sheet, int side = kAppIconSide);

class AppIconArtwork {
 public:
  // `folder` holds Velmora.png, AppIconVariants/ and DockAnimations/.
  explicit AppIconArtwork(QString folder = QStringLiteral(":/app-icon")) : folder_(std::move(folder)) {}

  // The program's plain icon; a drawn stand-in when the picture is missing.
  const QImage& idle();
  // The still of a basic style other than `original`, the animated style's first frame;
  // idle when missing.
  QImage still(AppIconStyle style);
  // The animated style's frame at `seconds` of uptime, `side` pixels wide (at most
  // kAppIconSide): 30 frames a second, looping; the idle icon when the sheet is missing or
  // not valid. The frames of one side are cut together when first asked for; those of a
  // side not asked for in the last two seconds are let go when another side is asked for.
  const QImage& frame(double seconds, int side = kAppIconSide);
  // A picture of AppIconVariants/, or null.
  QImage variant(const QString& name) const;

 private:
  struct Frames {
    std::vector<QImage> images;
    double lastAsked = 0;
  };

  QImage sheet() const;

  QString folder_;
  std::optional<QImage> idle_;
  std::map<AppIconStyle, QImage> stills_;
  std::map<int, Frames> frames_;
};

}  // namespace kd
