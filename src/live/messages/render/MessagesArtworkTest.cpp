/*
 * Draws an icon of known geometry, runs it through the measuring and rendering code, and compares
 * single pixels with values worked out from the drawing. The fixture measures that icon and then
 * installs the result process-wide, because default styles and the native check read the shared
 * palette while rendering uses the artwork's own. Test points are fractions with y up, whereas
 * image rows count from the top.
 */
#include "live/messages/render/MessagesArtwork.h"

#include "platform/desktop/LinuxInstalledApps.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>

#include <cmath>

namespace kd {
namespace {

// The disc then has a radius of 100 pixels, and the plate sample at 16 % falls on column 64, well
// left of it.
constexpr int kSide = 400;
const QColor kPlate = QColor::fromRgbF(0.2f, 0.8f, 0.3f);

// An opaque plate, a little darker towards the bottom, with a hard-edged white disc
// of radius 0.25 about the centre as the bubble, a shadow band 6 pixels wide under its
// lower half at 90 % of the plate, and transparent corners.
QImage syntheticIcon(QColor plate = kPlate, QColor bubble = Qt::white) {
  QImage icon(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  for (int y = 0; y < kSide; ++y) {
    // Row 200, the one the palette is measured on, gets 1 − 0.2 × 200 / 400 = 0.9.
    const double shade = 1 - 0.2 * y / kSide;
    for (int x = 0; x < kSide; ++x) {
      if ((x < 20 || x >= kSide - 20) && (y < 20 || y >= kSide - 20)) continue;
      // The half pixel measures from pixel centres, so the disc is symmetric about the line
      // between pixels 199 and 200.
      const double dx = x + 0.5 - kSide / 2.0, dy = y + 0.5 - kSide / 2.0;
      const double distance = std::hypot(dx, dy);
      const bool inDisc = distance <= kSide * 0.25;
      const double shadow = dy > 0 && distance <= kSide * 0.25 + 6 ? 0.9 : 1;
      // The disc is chosen first, so the shadow factor counts only outside it.
      const QColor c = inDisc ? bubble
                              : QColor::fromRgbF(static_cast<float>(plate.redF() * shade * shadow),
                                                 static_cast<float>(plate.greenF() * shade * shadow),
                                                 static_cast<float>(plate.blueF() * shade * shadow));
      icon.setPixelColor(x, y, c);
    }
  }
  return icon;
}

// The pixel at fractions `u`, `v` of the icon, y up.
QColor at(const QImage& image, double u, double v) {
  // Truncation picks the pixel holding the point: 0.5 gives column or row 200 of 400. `u` must
  // stay below 1 and `v` above 0, or the index falls outside the image.
  return image.pixelColor(static_cast<int>(u * image.width()), static_cast<int>((1 - v) * image.height()));
}

// Colours may differ by a few of 255 levels, which absorbs 8-bit rounding; alpha must match
// exactly.
void expectNear(const QColor& actual, const QColor& expected, const std::string& what, int tolerance = 2) {
  EXPECT_NEAR(actual.red(), expected.red(), tolerance) << what;
  EXPECT_NEAR(actual.green(), expected.green(), tolerance) << what;
  EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << what;
  EXPECT_EQ(actual.alpha(), expected.alpha()) << what;
}

// Installs the measured palette for the test and puts the unmeasured one back after.
class MessagesArtworkTest : public ::testing::Test {
 protected:
  explicit MessagesArtworkTest(QImage icon = syntheticIcon()) : artwork(std::move(icon)) {
    // The shared palette must be this artwork's own, or a default style would carry other colours
    // and no longer mean the unchanged icon.
    setMessagesPalette(artwork.palette());
  }
  ~MessagesArtworkTest() override { setMessagesPalette(MessagesPalette{}); }

  MessagesArtwork artwork;
};

TEST(MessagesPalette, IsMeasuredLeftOfAndInsideTheBubble) {
  const MessagesPalette measured = measureMessagesPalette(syntheticIcon());
  // The middle row is shaded by 0.9.
  EXPECT_NEAR(measured.plate.red, 0.2 * 0.9, 0.005);
  EXPECT_NEAR(measured.plate.green, 0.8 * 0.9, 0.005);
  EXPECT_EQ(measured.ink, (GradientStop{1, 1, 1}));
  // The plate's green exceeds its red by 0.72 − 0.18 = 0.54, and white's by 0, so the plate counts
  // as greener.
  EXPECT_EQ(measured.polarity, 1);

  // Here the plate has less green than red and the bubble far more, which turns the sign.
  const MessagesPalette reversed = measureMessagesPalette(syntheticIcon(QColor(230, 80, 100), QColor(50, 230, 80)));
  EXPECT_EQ(reversed.polarity, -1);

  const MessagesPalette fallback = measureMessagesPalette(QImage());
  EXPECT_EQ(fallback, (MessagesPalette{BubbleStyle::green, {1, 1, 1}, 1}));
}

TEST(MessagesArtworkInstalled, MeasuresTheMessagesApplicationUnderTheSystemRoot) {
  testing::TestFolder folder;
  const auto places = platform::SystemPlaces::inside(folder.path());
  const platform::LinuxInstalledApps apps(places);
  EXPECT_TRUE(MessagesArtwork::installed(apps, places).native().isNull()) << "no Messages on this desktop";
  EXPECT_EQ(MessagesArtwork::installed(apps, places).palette(), measureMessagesPalette(QImage()));

  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  syntheticIcon().save(&buffer, "PNG");
  const std::string bundle = "System/Applications/Messages.app/Contents/";
  folder.write(bundle + "MacOS/Messages", "#!/bin/sh\n");
  folder.write(bundle + "Resources/AppIcon.png", png);
  folder.write(bundle + "Info.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.apple.MobileSMS</string>"
               "<key>CFBundleExecutable</key><string>Messages</string>"
               "<key>CFBundleIconFile</key><string>AppIcon.png</string></dict></plist>");
  // The same `apps` object already answered that there is no icon, so this also needs the lookup
  // to notice the new bundle.
  const MessagesArtwork installed = MessagesArtwork::installed(apps, places);
  // The file is 400 pixels wide, so 512 shows that the icon arrives at the requested side, not at
  // its stored one.
  EXPECT_EQ(installed.native().width(), MessagesArtwork::kSide);
  EXPECT_NEAR(installed.palette().plate.green, 0.8 * 0.9, 0.01);
  EXPECT_EQ(installed.palette().ink, (GradientStop{1, 1, 1}));
}

TEST_F(MessagesArtworkTest, ANativeStyleGivesTheInstalledIconItself) {
  const BubbleStyle native;
  ASSERT_TRUE(native.native());
  // Equal cache keys mean shared image data, so nothing was drawn; the native check comes before
  // lift and stretch are looked at.
  for (double lift : {0.0, 0.17}) {
    EXPECT_EQ(artwork.render(native, lift, 0.075).cacheKey(), artwork.native().cacheKey()) << lift;
  }
  BubbleStyle glossy;
  glossy.gloss = 0.0001;
  EXPECT_FALSE(glossy.native());
  const QImage rendered = artwork.render(glossy, 0, 0);
  EXPECT_NE(rendered.cacheKey(), artwork.native().cacheKey());
  EXPECT_EQ(rendered.size(), artwork.native().size());
}

TEST_F(MessagesArtworkTest, EveryFailureGivesTheInstalledIcon) {
  BubbleStyle style;
  // Without a non-native style, render() would return before reaching the checks under test.
  style.glow = 1;
  // A stretch of 2 gives a horizontal scale of 1 − 0.5 × 2 = 0, whose inverse could not be used.
  EXPECT_EQ(artwork.render(style, 0, 2).cacheKey(), artwork.native().cacheKey()) << "a stretch squashing to nothing";
  EXPECT_EQ(artwork.render(style, NAN, 0).cacheKey(), artwork.native().cacheKey());
  const MessagesArtwork none{QImage()};
  EXPECT_TRUE(none.render(style, 0, 0).isNull());
}

// Pixels of one style, as fractions of the icon; each row names the rule it shows.
TEST_F(MessagesArtworkTest, ReTintsPlateAndBubble) {
  const MessagesPalette palette = artwork.palette();
  const GradientStop plate{0.3, 0.3, 0.9};
  const GradientStop ink{0.9, 0.2, 0.1};
  const BubbleStyle style{false, plate, ink, 0, 0};
  const QImage rendered = artwork.render(style, 0, 0);
  const QImage icon = artwork.native();

  // Outside the bubble box the installed shading is kept, times the plate ratio.
  const auto plateTimesRatio = [&](double u, double v) {
    const QColor src = at(icon, u, v);
    const auto channel = [](double value, double target, double measured) {
      // Mirrors the renderer: the pixel is scaled by wanted over measured plate, for red 0.3 /
      // 0.18 ≈ 1.67, then clamped.
      return std::clamp(value * target / measured, 0.0, 1.0);
    };
    return QColor::fromRgbF(static_cast<float>(channel(src.redF(), plate.red, palette.plate.red)),
                            static_cast<float>(channel(src.greenF(), plate.green, palette.plate.green)),
                            static_cast<float>(channel(src.blueF(), plate.blue, palette.plate.blue)));
  };
  const QColor inkColor = ink.color();
  // The point (0.2, 0.3) lies inside the bubble box, where the renderer replaces the pixel with
  // the plate sampled at 16 % of the width on that row.
  const QColor rowPlate = plateTimesRatio(0.16, 0.3);
  struct Case {
    const char* what;
    double u, v;
    QColor expected;
  };
  const Case cases[] = {
      {"plate near the top", 0.1, 0.95, plateTimesRatio(0.1, 0.95)},
      {"plate near the bottom", 0.9, 0.1, plateTimesRatio(0.9, 0.1)},
      {"bubble centre", 0.5, 0.5, inkColor},
      {"bubble's upper part", 0.5, 0.7, inkColor},
      {"plate inside the box takes its row's plate", 0.2, 0.3, rowPlate},
      {"transparent corner", 0.01, 0.01, QColor(0, 0, 0, 0)},
  };
  for (const Case& c : cases) expectNear(at(rendered, c.u, c.v), c.expected, c.what);
}

TEST_F(MessagesArtworkTest, TheBubbleShadowGlossAndGlow) {
  // The channels stay low enough that up to 0.18 of gloss is not clipped at 1, which would spoil
  // the difference measured below.
  const GradientStop ink{0.4, 0.2, 0.6};
  const QImage plain = artwork.render({false, BubbleStyle::green, ink, 0, 0}, 0, 0);
  const QImage glossy = artwork.render({false, BubbleStyle::green, ink, 1, 0}, 0, 0);
  // 0.18 × smoothstep(0.48, 0.74, 0.7): nearly the full 0.18.
  EXPECT_NEAR(at(glossy, 0.5, 0.7).redF() - at(plain, 0.5, 0.7).redF(), 0.18 * 0.97, 0.01);
  // Row 0.4 is under 0.48, where the gloss ramp starts, so the pixels are identical.
  EXPECT_EQ(at(glossy, 0.5, 0.4), at(plain, 0.5, 0.4)) << "no gloss below the bubble's middle";

  // In the shadow band under the bubble: the new plate darkened as the installed one was.
  const double shadowV = 1 - (kSide * 0.75 + 3.5) / kSide;
  const QColor plateBeside = at(plain, 0.16, shadowV);
  // This is row 303, 3.5 pixels past the disc's edge and so about the middle of the band. The
  // factor 0.9 is above the renderer's floor of 0.75 and passes through unchanged.
  const QColor shadow = at(plain, 0.5, shadowV);
  EXPECT_NEAR(shadow.greenF(), plateBeside.greenF() * 0.9, 0.01);

  // Glow pulls the shadow ring towards the ink, and leaves the plain plate alone.
  const QImage glowing = artwork.render({false, BubbleStyle::green, ink, 0, 1}, 0, 0);
  // The band's green is about 0.068 below its row's plate; times 11 and 0.75 that mixes in about
  // 56 % of the ink, taking blue from about 0.25 to 0.45.
  EXPECT_GT(at(glowing, 0.5, shadowV).blueF(), shadow.blueF() + 0.1);
  EXPECT_EQ(at(glowing, 0.2, 0.3), at(plain, 0.2, 0.3)) << "no glow on the plate away from the edge";
}

TEST_F(MessagesArtworkTest, TheFrontBubbleCoversTheRearOne) {
  const GradientStop ink{0.9, 0.2, 0.1};
  // With the measured plate the ratio is 1, so plate pixels can be compared directly with the
  // installed icon.
  const GradientStop plate = artwork.palette().plate;
  const QImage rendered = artwork.render({true, plate, ink, 0, 0}, 0, 0);
  // (0.51, 0.51) lies inside both bubbles; (0.7, 0.72) only in the rear one, whose
  // colour is 35 % of the way from the ink to the plate of its row.
  expectNear(at(rendered, 0.51, 0.51), ink.color(), "both bubbles");
  const QColor ground = at(artwork.native(), 0.16, 0.72);
  const auto towards = [](double a, double b) { return static_cast<float>(a + (b - a) * 0.35); };
  const QColor rear = QColor::fromRgbF(towards(ink.red, ground.redF()), towards(ink.green, ground.greenF()),
                                       towards(ink.blue, ground.blueF()));
  // Undoing the rear scaling gives 0.11 / 0.72 + 0.5 ≈ 0.65 across and 0.13 / 0.72 + 0.5 ≈ 0.68
  // up, inside the disc; the front one maps 0.7 to about 0.84, beyond the box.
  expectNear(at(rendered, 0.7, 0.72), rear, "rear bubble only");
  expectNear(at(rendered, 0.3, 0.75), at(artwork.native(), 0.16, 0.75), "plate beside both");
}

TEST_F(MessagesArtworkTest, LiftAndStretchMoveAndSquashTheBubbleAboutItsCentre) {
  const GradientStop ink{0.9, 0.2, 0.1};
  const BubbleStyle style{false, artwork.palette().plate, ink, 0, 0};
  const QColor bubble = ink.color();
  struct Case {
    const char* what;
    double lift, stretch, u, v;
    bool onBubble;
  };
  // The disc's edges lie at 0.25 and 0.75 at rest; all points are a few pixels clear.
  const Case cases[] = {
      {"at rest, bubble's low part", 0, 0, 0.5, 0.29, true},
      {"lifted 17 %, the low part shows plate", 0.17, 0, 0.5, 0.29, false},
      {"lifted 17 %, the centre moved up", 0.17, 0, 0.5, 0.67, true},
      {"at rest, above the top edge", 0, 0, 0.5, 0.759, false},
      {"stretched 7.5 %, 7.5 % taller", 0, 0.075, 0.5, 0.759, true},
      {"at rest, inside the right edge", 0, 0, 0.7462, 0.5, true},
      {"stretched, 3.75 % narrower", 0, 0.075, 0.7462, 0.5, false},
  };
  for (const Case& c : cases) {
    // Each output pixel looks back into the installed icon. With a stretch of 0.075 an offset of
    // 0.259 up becomes 0.259 / 1.075 ≈ 0.241, inside the radius of 0.25, while 0.2462 across
    // becomes 0.2462 / 0.9625 ≈ 0.256, outside it.
    const QColor pixel = at(artwork.render(style, c.lift, c.stretch), c.u, c.v);
    if (c.onBubble) {
      expectNear(pixel, bubble, c.what);
    } else {
      // The ink's green is only 51 of 255 and the plate stays above 150 at these points even in
      // the shadow band, so the bound tells them apart.
      EXPECT_GT(pixel.green(), 150) << c.what << ": the green plate";
    }
  }
}

class ReversedPolarity : public MessagesArtworkTest {
 protected:
  // The base fixture measures this icon, so the installed palette carries the reversed sign as
  // well.
  ReversedPolarity() : MessagesArtworkTest(syntheticIcon(QColor(230, 80, 100), QColor(50, 230, 80))) {}
};

TEST_F(ReversedPolarity, ABubbleGreenerThanItsPlateIsStillRecoloured) {
  ASSERT_EQ(artwork.palette().polarity, -1);
  const GradientStop ink{0.1, 0.1, 0.9};
  // The mask grows with the plate's green-minus-red less the pixel's, about −0.53 − 0.71 at the
  // centre. Only the polarity of −1 makes that positive; otherwise the bubble would be drawn as
  // plate.
  const QImage rendered = artwork.render({false, artwork.palette().plate, ink, 0, 0}, 0, 0);
  expectNear(at(rendered, 0.5, 0.5), ink.color(), "bubble");
  // Here pixel and row plate have the same green-minus-red, so the mask is 0 under either sign and
  // the plate stays.
  expectNear(at(rendered, 0.2, 0.5), at(artwork.native(), 0.16, 0.5), "plate inside the box");
}

}  // namespace
}  // namespace kd
