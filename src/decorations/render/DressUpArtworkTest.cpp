#include "decorations/render/DressUpArtwork.h"

#include "artwork/compositor/PngData.h"
#include "decorations/render/DressUpRenderers.h"
#include "decorations/render/UnitTestCanvas.h"
#include "finish/LocalAppArtwork.h"

#include <gtest/gtest.h>

#include <QLineF>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <limits>

namespace kd {
namespace {

using namespace kd::testing;

DressUp eyesOn(EyeStyle style = EyeStyle::googly) {
  DressUp d;
  d.eyes = true;
  d.expression = style;
  return d;
}

TEST(DressUpArtwork, EyesSitAroundTheFaceUnlessDragged) {
  struct Case {
    const char* name;
    EyeStyle style;
    std::optional<std::map<int, QPointF>> positions;
    QPointF left, right;
  } cases[] = {
      {"googly: the left lower, the right higher", EyeStyle::googly, std::nullopt, {40.5, 52.8}, {59.5, 55.2}},
      {"sleepy: level", EyeStyle::sleepy, std::nullopt, {40.5, 54}, {59.5, 54}},
      {"button: level", EyeStyle::button, std::nullopt, {40.5, 54}, {59.5, 54}},
      {"eye 1 dragged", EyeStyle::googly, std::map<int, QPointF>{{1, {80, 20}}}, {40.5, 52.8}, {80, 20}},
  };
  for (const Case& c : cases) {
    DressUp d = eyesOn(c.style);
    d.eyePositions = c.positions;
    const DressUpArtwork artwork(d, "app", opaqueBase());
    EXPECT_EQ(artwork.face(), QPointF(50, 54)) << c.name;
    EXPECT_NEAR(artwork.eyeCenter(0).x(), c.left.x(), 1e-9) << c.name;
    EXPECT_NEAR(artwork.eyeCenter(0).y(), c.left.y(), 1e-9) << c.name;
    EXPECT_NEAR(artwork.eyeCenter(7).x(), c.right.x(), 1e-9) << c.name;
    EXPECT_NEAR(artwork.eyeCenter(7).y(), c.right.y(), 1e-9) << c.name;
  }
  // With only foliage on, the face still follows the silhouette (row 44 of a left block).
  DressUp foliage;
  foliage.foliage = std::set{Foliage::ivy};
  EXPECT_EQ(DressUpArtwork(foliage, "app", baseWith({0, 0, 60, 100})).face(), QPointF(30, 54));
}

TEST(DressUpArtwork, SelectionBoxAndHitTestLeaveTheBarricadeOut) {
  DressUp d = eyesOn();
  d.construction = true;
  const DressUpArtwork artwork(d, "app", opaqueBase());
  // The eye boxes: (31.7 … 68.3) × (41.8 … 66.2), grown by 1.
  const QRectF box = artwork.selectionBox();
  EXPECT_NEAR(box.left(), 30.7, 1e-9);
  EXPECT_NEAR(box.right(), 69.3, 1e-9);
  EXPECT_NEAR(box.top(), 40.8, 1e-9);
  EXPECT_NEAR(box.bottom(), 67.2, 1e-9);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    QPointF point;
    double tolerance;
    bool hit;
  } cases[] = {{{40.5, 52.8}, 0, true},
               {{31, 52}, 0, false},
               {{31, 52}, 1, true},
               {{20, 15}, 5, false},  // on the barricade
               {{nan, 50}, 100, false}};
  for (const Case& c : cases) EXPECT_EQ(artwork.hitsDecoration(c.point, c.tolerance), c.hit) << c.point.x();
  // Eyes dragged to the edge: the box is cut at the square.
  d.eyePositions = std::map<int, QPointF>{{0, {2, 98}}};
  const QRectF cut = DressUpArtwork(d, "app", opaqueBase()).selectionBox();
  EXPECT_EQ(cut.left(), 0);
  EXPECT_EQ(cut.bottom(), 100);
  EXPECT_TRUE(DressUpArtwork(DressUp{}, "app", opaqueBase()).selectionBox().isNull());
}

TEST(DressUpArtwork, PaintsEyesWithPupilsThatFollowTheGaze) {
  const DressUpArtwork artwork(eyesOn(), "app", opaqueBase());
  const auto brightness = [](const QImage& image, double x, double y) {
    const double s = image.width() / 100.0;
    return qGray(image.pixel(int(x * s), int((100 - y) * s)));
  };
  struct Case {
    QPointF gaze;
    QPointF dark;   // on the pupil
    QPointF light;  // on the eye white where the pupil was
  } cases[] = {{{0, 0}, {59.5, 54.3}, {59.5 + 4.5, 54.3}}, {{1, 0}, {62.5, 54.3}, {59.5 - 3.0, 54.3}}};
  for (const Case& c : cases) {
    UnitCanvas canvas(200);
    artwork.draw(canvas.painter, {0, 0, 100, 100}, DressUpFrame{.gaze = c.gaze});
    canvas.painter.end();
    EXPECT_LT(brightness(canvas.image, c.dark.x(), c.dark.y()), 40) << c.gaze.x();
    EXPECT_GT(brightness(canvas.image, c.light.x(), c.light.y()), 200) << c.gaze.x();
  }
}

// Painting in bands of rows must leave no row out, twice painted or cut mid-pixel.
TEST(DropShadow, PaintingInBandsGivesWhatOneFillGives) {
  const QRectF box(21.3, 17.9, 40.2, 33.7);
  QRadialGradient gradient(QPointF(35, 30), 25);
  gradient.setColorAt(0, QColor(250, 240, 200, 230));
  gradient.setColorAt(1, QColor(20, 40, 90, 120));
  const auto paint = [&](bool banded) {
    UnitCanvas canvas(160);
    canvas.painter.rotate(3);
    QPainterPath round;
    round.addEllipse(box.adjusted(2, 1, -3, -2));
    canvas.painter.setClipPath(round);
    const auto fill = [&] { canvas.painter.fillRect(box, gradient); };
    banded ? paintInBands(canvas.painter, box, fill) : fill();
    canvas.painter.end();
    return canvas.image;
  };
  EXPECT_EQ(paint(true), paint(false));
}

TEST(DressUpArtwork, TheBeaconGlowsOnlyWhenLit) {
  DressUp d;
  d.construction = true;
  const DressUpArtwork artwork(d, "app", transparentBase());
  // The lamp sits at (5.15, 21.55) of the barricade's frame, moved by (7, 8) and tilted.
  const double a = -0.075;
  const QPointF lamp(7 + 5.15 * std::cos(a) - 21.55 * std::sin(a), 8 + 5.15 * std::sin(a) + 21.55 * std::cos(a));
  const auto redAt = [&](double beacon) {
    QImage black(200, 200, QImage::Format_ARGB32_Premultiplied);
    black.fill(Qt::black);
    QPainter painter(&black);
    painter.setWorldTransform(yUpTransform({100, 100}, {200, 200}));
    artwork.draw(painter, {0, 0, 100, 100}, DressUpFrame{.beacon = beacon});
    painter.end();
    // Beside the barricade's own lamp sprite, still inside the glow.
    return qRed(black.pixel(int((lamp.x() - 3) * 2), int((100 - lamp.y()) * 2)));
  };
  EXPECT_LT(redAt(0), 5);
  EXPECT_GT(redAt(0.65), 30);
}

TEST(DressUpArtwork, AMissingEyeOrBarricadeSpriteLeavesOnlyItOut) {
  DressUp d = eyesOn();
  d.construction = true;
  const DecorationMaterials& shared = DecorationMaterials::shared();
  ASSERT_TRUE(shared.eye && shared.barricade);
  DecorationMaterials noEye = shared, noBarricade = shared;
  noEye.eye.reset();
  noBarricade.barricade.reset();
  const double a = -0.075;
  const QPointF lamp(7 + 5.15 * std::cos(a) - 21.55 * std::sin(a), 8 + 5.15 * std::sin(a) + 21.55 * std::cos(a));
  const struct {
    const char* name;
    const DecorationMaterials* materials;
    bool white, barricade;
  } cases[] = {
      {"every sprite", &shared, true, true},
      {"no eye", &noEye, false, true},
      {"no barricade", &noBarricade, true, false},
  };
  for (const auto& c : cases) {
    const DressUpArtwork artwork(d, "app", opaqueBase(), QImage(), false, *c.materials);
    UnitCanvas canvas(200);
    artwork.draw(canvas.painter, {0, 0, 100, 100}, DressUpFrame{});
    // The right eye's white beside its pupil, and the pupil itself.
    EXPECT_EQ(canvas.alphaAt(64, 54.3) > 0, c.white) << c.name;
    EXPECT_EQ(canvas.alphaAt(59.5, 53.1), 255) << c.name;
    // The lamp glows with or without the barricade under it.
    EXPECT_GT(canvas.alphaAt(lamp.x() - 3, lamp.y()), 0) << c.name;
    int barricade = 0;
    for (double y = 6; y < 34; y += 1) {
      for (double x = 6; x < 58; x += 1) {
        if (QLineF(QPointF(x, y), lamp).length() > 6) barricade += canvas.alphaAt(x, y) > 0;
      }
    }
    EXPECT_EQ(barricade > 100, c.barricade) << c.name << ": " << barricade;
  }
}

// Whatever the picture's pixel ratio (a shader's still of a 1024-pixel icon has 0.5), the
// decorations land on the same pixels and the ratio is kept.
TEST(DressUpArtwork, AStillAtCanvasScale2PaintsOnlyInTheCentralHalfOfItsPixels) {
  DressUp d;
  d.confetti = true;
  d.confettiCount = 72;
  d.confettiSize = 2.2;
  const DressUpArtwork artwork(d, "app", opaqueBase());
  for (const qreal ratio : {0.5, 1.0, 2.0}) {
    QImage clear(200, 200, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    clear.setDevicePixelRatio(ratio);
    const QImage still = artwork.still(clear, 2);
    EXPECT_EQ(still.devicePixelRatio(), ratio);
    int outside = 0, inside = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        const bool in = x >= 50 && x < 150 && y >= 50 && y < 150;
        (in ? inside : outside) += qAlpha(still.pixel(x, y)) > 0;
      }
    }
    EXPECT_EQ(outside, 0) << "ratio " << ratio;
    EXPECT_GT(inside, 1000) << "ratio " << ratio;
  }
}

// The finished still icon of an app whose style turns eyes on shows the eyes.
TEST(DressUpRenderers, TheFinishedIconOfAnAppWithEyesShowsThem) {
  QImage blue(256, 256, QImage::Format_ARGB32);
  blue.fill(Qt::blue);
  LocalApp app{.id = QUuid::createUuid(), .bundleID = "com.example.Eyes", .original = pngData(blue)};
  const Renderers renderers{.decorationStill = dressUpStill()};
  const QImage plain = LocalAppArtwork(app, renderers).icon();
  app.style.dressUp = eyesOn();
  const QImage icon = LocalAppArtwork(app, renderers).icon();
  ASSERT_EQ(icon.size(), plain.size());
  const auto at = [&](const QImage& image, double x, double y) {
    return image.pixelColor(int(x / 100 * image.width()), int((100 - y) / 100 * image.height()));
  };
  // The base artwork sits inside the canvas; the eyes follow its silhouette's middle.
  const QColor white = at(icon, 59.5, 60);
  EXPECT_GT(white.red(), 200);
  EXPECT_GT(white.green(), 200);
  EXPECT_EQ(at(plain, 59.5, 60), QColor(Qt::blue));
  EXPECT_LT(at(icon, 59.5, 54.3).lightness(), 60);
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

// The running overlay: the eyes follow the pointer, and a frame that changes nothing
// hands back the picture made before.
TEST(DressUpRenderers, TheOverlayAnimatesOverEachFrameAndReusesUnchangedOnes) {
  QPointF pointer(190, 100);
  double now = 5;
  const DecorationOverlay overlay = dressUpOverlay({.pointer = [&] { return pointer; }, .now = [&] { return now; }});
  QImage blue(200, 200, QImage::Format_ARGB32_Premultiplied);
  blue.fill(Qt::blue);
  const LocalApp app{.id = QUuid::createUuid(), .bundleID = "com.example.Eyes"};
  EXPECT_FALSE(overlay(app, DressUp{}, blue, 200));
  DressUp eyes;
  eyes.eyes = true;
  const DecorationFrames frames = overlay(app, eyes, testing::opaqueBase(), 200);
  ASSERT_TRUE(frames);
  const DecorationFrameInput input{.shaded = blue, .screenFrame = QRectF(0, 0, 200, 200)};
  // The right eye's pupil sits at unit (59.5 + 3 · gaze.x, 53.1 …).
  const auto darkAt = [](const QImage& image, double x) {
    return qGray(image.pixel(int(x * 2), int((100 - 54.3) * 2))) < 40;
  };
  const QImage right = frames(input);
  EXPECT_TRUE(darkAt(right, 62.5));
  EXPECT_FALSE(darkAt(right, 56.5));
  EXPECT_EQ(frames(input).cacheKey(), right.cacheKey());
  pointer = {10, 100};
  now += 0.05;
  const QImage left = frames(input);
  EXPECT_TRUE(darkAt(left, 56.5));
  EXPECT_FALSE(darkAt(left, 62.5));
  EXPECT_EQ(blue.pixelColor(100, 100), QColor(Qt::blue));
}

}  // namespace
}  // namespace kd
