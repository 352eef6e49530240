// The Messages bubble artwork: the installed Messages icon re-tinted per pixel in a
// bubble style (new plate and bubble colours, an optional rear bubble, gloss, glow) with
// the front bubble lifted and squashed while it hops. The icon is measured once, when
// the object is made; afterwards it is immutable and render() may run on any thread.
#pragma once

#include "live/messages/records/BubbleStyle.h"
#include "live/messages/records/MessagesPalette.h"

#include <QImage>

#include <vector>

namespace kd {

namespace platform {
class InstalledApps;
struct SystemPlaces;
}  // namespace platform

// The plate at 16 % of the width and the bubble at half the width, both on the middle
// row, and which of the two is greener; green, white and +1 for a null icon.
MessagesPalette measureMessagesPalette(const QImage& icon);

class MessagesArtwork {
 public:
  // The side the installed icon is asked for.
  static constexpr int kSide = 512;

  // `installedIcon`: the icon the system shows for Messages; null when it has none.
  explicit MessagesArtwork(QImage installedIcon);
  // Reads the icon of the Messages application under the system root.
  static MessagesArtwork installed(const platform::InstalledApps& apps, const platform::SystemPlaces& places);

  // The installed icon as the system gave it (null when there is none).
  const QImage& native() const { return native_; }
  const MessagesPalette& palette() const { return palette_; }

  // The icon in `style`, its front bubble raised by `lift` (a fraction of the height,
  // up is positive) and squashed by `stretch` (positive: taller and narrower). A native
  // style, or an icon that cannot be re-tinted, gives native() itself.
  QImage render(const BubbleStyle& style, double lift, double stretch) const;

 private:
  QImage native_;
  MessagesPalette palette_;
  int width_ = 0;
  int height_ = 0;
  // The icon as premultiplied RGBA floats, rows from the top.
  std::vector<float> pixels_;
  // The plate column at 16 % of the width, RGB per row from the top, sampled between
  // its two pixel columns.
  std::vector<float> plateColumn_;
};

}  // namespace kd
