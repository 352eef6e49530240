/*
 * Checks the drawing by its pixels: a made-up plate with a white disc goes through
 * MessagesArtwork, and the tests read colours where plate, disc or dot must or must not appear.
 * The fixture counts renderer calls, which shows when the still artwork came from the cache.
 * Positions are points on a square of 100, so a picture at ratio 2 is read at doubled coordinates.
 */
#include "live/messages/render/MessagesArtwork.h"
#include "live/messages/tiles/BubblePicture.h"
#include "live/messages/views/BubbleView.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace kd {
namespace {

constexpr int kSide = 100;
const QColor kPlate(50, 200, 80);

// A green plate with a white disc of radius 0.25 about the centre, like the installed
// Messages icon.
QImage installedIcon() {
  QImage icon(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  icon.fill(kPlate);
  QPainter p(&icon);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(kSide / 2.0, kSide / 2.0), kSide * 0.25, kSide * 0.25);
  return icon;
}

class BubblePictureTest : public ::testing::Test {
 protected:
  BubblePictureTest() {
    // The palette is set through a free function rather than on the picture, so the destructor
    // puts a default one back for the tests that follow.
    setMessagesPalette(artwork.palette());
    renderers.live.messagesBubbles = [this](const BubbleStyle& style, double lift, double stretch) {
      ++renders;
      return artwork.render(style, lift, stretch);
    };
  }
  ~BubblePictureTest() override { setMessagesPalette(MessagesPalette{}); }

  // The picture drawn over a kSide-point square at `ratio` device pixels a point.
  QImage draw(BubblePicture& picture, double ratio = 1) {
    QImage image(QSize(kSide, kSide) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::red);  // cleared by the drawing
    QPainter painter(&image);
    const QRectF bounds(0, 0, kSide, kSide);
    picture.draw(painter, bounds, bounds, {});
    return image;
  }

  MessagesArtwork artwork{installedIcon()};
  Renderers renderers;
  int renders = 0;
};

// The middle dot's centre, in points from the top, at phase 0 for a single bubble.
QPoint middleDot() {
  // k is about 0.80, which puts the dot 51.7 points above the bottom, so 48 from the top once
  // truncated.
  const double k = (std::cos(-0.92) + 1) / 2;
  return {kSide / 2, static_cast<int>(kSide - (kSide * 0.512 + (k - 0.5) * 0.016 * kSide))};
}

TEST_F(BubblePictureTest, ANativeStyleOverTheTileDrawsOnlyTheDots) {
  BubblePicture picture(renderers);
  picture.overlaysNativeTile = true;
  picture.typing = true;
  const QImage image = draw(picture);
  const QColor dot = image.pixelColor(middleDot());
  // The opacity is about 0.74, an alpha near 188; nothing is drawn beneath the dot that could
  // raise it.
  EXPECT_NEAR(dot.alpha(), (0.4 + 0.42 * (std::cos(-0.92) + 1) / 2) * 255, 8);
  EXPECT_NEAR(dot.red(), 85, 3) << "dark grey on the white bubble";
  // Points on the plate and on the disc alike stay clear, since the tile below supplies both.
  for (const QPoint p : {QPoint(5, 50), QPoint(50, 30), QPoint(50, 75), QPoint(99, 99)}) {
    EXPECT_EQ(image.pixelColor(p).alpha(), 0) << p.x() << "," << p.y();
  }
}

TEST_F(BubblePictureTest, TheNativeHopMovesTheBubbleByWholeDevicePixels) {
  BubblePicture picture(renderers);
  picture.overlaysNativeTile = true;
  picture.nativeLift = 0.17;
  // Two device pixels a point: 17 points up.
  const QImage image = draw(picture, 2);
  const auto at = [&](double x, double y) {
    return image.pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2));
  };
  // The disc reaches down to 75 at rest, so this point was white. The raised outline ends near
  // 61.6, which leaves only the strip to colour it.
  EXPECT_EQ(at(50, 72), kPlate) << "the resting place painted with the plate strip";
  EXPECT_EQ(at(50, 50 - 17), QColor(Qt::white)) << "the bubble's centre moved up";
  // The raised disc spans 8 to 58. At 11 this point is above the resting outline's top of 20.4, so
  // only the moved copy can make it white.
  EXPECT_EQ(at(50, 50 - 17 - 22), QColor(Qt::white)) << "the bubble's top, above its resting outline";
  EXPECT_EQ(at(12, 20).alpha(), 0) << "the plate outside the bubble's outline is left to the tile";
  EXPECT_EQ(at(5, 50).alpha(), 0) << "the tile shows beside the bubble";

  // A hop under half a device pixel rounds to none: nothing over the tile.
  picture.nativeLift = 0.002;
  const QImage still = draw(picture, 2);
  for (int y = 0; y < still.height(); y += 7) {
    for (int x = 0; x < still.width(); x += 7) ASSERT_EQ(still.pixelColor(x, y).alpha(), 0) << x << "," << y;
  }
}

TEST_F(BubblePictureTest, ANonNativeStyleIgnoresTheHopAndAnArrivalFrameHidesTheDots) {
  BubblePicture picture(renderers);
  // This ink makes the style non-native, and drawBubble() acts on nativeLift for a native style
  // only.
  picture.style.ink = {0.1, 0.1, 0.5};
  picture.typing = true;
  const QImage resting = draw(picture);
  picture.nativeLift = 0.17;
  EXPECT_EQ(draw(picture), resting) << "a non-native hop comes as an arrival frame";
  const double opacity = 0.4 + 0.42 * (std::cos(-0.92) + 1) / 2;
  // White at opacity 0.74 over a red of 0.1 gives about 0.76, or 195 of 255.
  EXPECT_NEAR(resting.pixelColor(middleDot()).red(), (opacity + (1 - opacity) * 0.1) * 255, 4)
      << "white dots on a dark ink";

  // The frame is stretched over the bounds, so 10 pixels a side are enough to cover the corner
  // too.
  QImage frame(10, 10, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::blue);
  picture.arrivalFrame = frame;
  const QImage arrival = draw(picture);
  EXPECT_EQ(arrival.pixelColor(middleDot()), QColor(Qt::blue)) << "the frame without dots";
  EXPECT_EQ(arrival.pixelColor(3, 3), QColor(Qt::blue));
}

TEST_F(BubblePictureTest, TheStillArtworkIsRenderedOncePerStyle) {
  BubblePicture picture(renderers);
  picture.style.glow = 0.5;
  draw(picture);
  draw(picture);
  EXPECT_EQ(renders, 1);
  // The new gloss no longer equals the cached style: one more render, then the cache again.
  picture.style.gloss = 0.3;
  draw(picture);
  draw(picture);
  EXPECT_EQ(renders, 2);
}

TEST_F(BubblePictureTest, TheFinishGetsTheWholePictureWithTheInstalledIcon) {
  BubblePicture picture(renderers);
  picture.overlaysNativeTile = true;
  picture.typing = true;
  // An empty app is enough, because draw() takes the finish path whenever the optional holds one.
  picture.finishApp = LocalApp{};
  const QImage finished = draw(picture);
  EXPECT_TRUE(picture.wasFinished());
  EXPECT_TRUE(picture.overlaysNativeTile) << "put back after drawing for the finish";
  EXPECT_EQ(finished.pixelColor(5, 50), kPlate) << "the installed icon is part of the finished picture";

  // With the dots off, draw() skips the moving picture and uses still(), which the first drawing
  // has already filled.
  picture.typing = false;
  draw(picture);
  draw(picture);
  EXPECT_EQ(renders, 1) << "the still path hands the finish the cached artwork";
  picture.finishApp.reset();
  draw(picture);
  EXPECT_FALSE(picture.wasFinished());
}

TEST_F(BubblePictureTest, TheViewDrawsAtItsDevicePixelRatio) {
  // Without a parent the view is a window, so it paints straight into itself rather than through a
  // layer.
  BubbleView view(renderers);
  view.resize(kSide, kSide);
  view.picture().nativeLift = 0.17;
  const QImage image = view.grab().toImage();
  EXPECT_EQ(image.pixelColor(static_cast<int>(50 * image.devicePixelRatio()),
                             static_cast<int>(33 * image.devicePixelRatio())),
            QColor(Qt::white));
}

// Inside an editor pane the view's clearing must not punch a hole through the pane.
TEST_F(BubblePictureTest, InsideAnotherWidgetTheBackgroundShowsAroundTheBubble) {
  QWidget pane;
  pane.setAutoFillBackground(true);
  QPalette palette = pane.palette();
  palette.setColor(QPalette::Window, Qt::yellow);
  pane.setPalette(palette);
  pane.resize(kSide + 20, kSide + 20);
  // The pane deletes the view as its child. The point read below lies 2 points inside the view,
  // where the view itself has painted.
  auto* view = new BubbleView(Renderers{}, &pane);  // no artwork: only the clearing
  view->setGeometry(10, 10, kSide, kSide);
  const QImage image = pane.grab().toImage();
  EXPECT_EQ(image.pixelColor(QPoint(12, 12) * image.devicePixelRatio()), QColor(Qt::yellow))
      << "the pane shows through where the picture draws nothing";
}

}  // namespace
}  // namespace kd
