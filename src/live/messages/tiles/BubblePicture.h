// The drawing of the Messages live icon: the bubble artwork in a style, three pulsing
// typing dots, the hop of the bubble on arrival (drawn here for the native look, handed
// in as a ready frame for the others) and the app's custom finish laid over it. The
// owner sets the fields and asks for a redraw; nothing here decides timing. Drawing is
// y-down, as Qt paints; the Messages artwork's fractions are measured from the bottom.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "finish/LiveFinish.h"
#include "live/messages/records/BubbleStyle.h"
#include "records/LocalApp.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

namespace kd {

class BubblePicture {
 public:
  // Draws the artwork with `renderers.live.messagesBubbles` and finishes with a
  // compositor of its own over `renderers`.
  explicit BubblePicture(const Renderers& renderers);

  BubbleStyle style;
  bool typing = false;
  // Dot animation phase, radians.
  double phase = 0;
  // A ready arrival frame (non-native styles), drawn instead of the artwork and the dots.
  QImage arrivalFrame;
  // The native bubble's hop as a fraction of the height.
  double nativeLift = 0;
  // The app whose custom finish is laid over the artwork.
  std::optional<LocalApp> finishApp;
  bool editor = false;
  // The picture lies over the Dock's tile or switcher button, which shows the installed
  // icon already.
  bool overlaysNativeTile = false;

  // Whether the last drawing went through the finish: the owner redraws once more when
  // the finish goes away.
  bool wasFinished() const { return wasFinished_; }

  // Draws over `bounds`, clearing `dirty` first; `screenArea` is where the picture shows
  // on screen (empty when unknown).
  void draw(QPainter& painter, const QRectF& bounds, const QRectF& dirty, const QRectF& screenArea);
  // The picture drawn whole over a clear image of `size` points at `ratio` device pixels
  // a point.
  QImage image(const QSizeF& size, qreal ratio, const QRectF& screenArea);

  // The outline of the installed bubble (body and tail) over `bounds`, raised by
  // `offset`.
  static QPainterPath bubbleRegion(const QRectF& bounds, double offset);

 private:
  void drawBubble(QPainter& painter, const QRectF& bounds, const QRectF& area);
  void drawDots(QPainter& painter, const QRectF& bounds) const;
  // The still artwork of the current style, rendered once per style.
  const QImage& still();
  QImage artwork(const BubbleStyle& look) const;

  std::function<QImage(const BubbleStyle&, double, double)> bubbles_;
  LiveFinish finish_;
  bool wasFinished_ = false;
  std::optional<BubbleStyle> cachedStyle_;
  QImage cachedImage_;
};

}  // namespace kd
