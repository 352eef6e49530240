/*
 * Checks the choice tile and the glyphs that go in it by rendering them into transparent images
 * and sampling single pixels. Sampling over transparency lets a test read the opacity a widget
 * painted, not only its blended colour. The thumbnail tests work on images made by filled(), while
 * the widget tests go through painted(), which leaves out the window background. Sample points are
 * tied to the sizes set just before, so a change of layout or size means choosing them again.
 */
#include "artwork/controls/ArtworkChoiceButton.h"
#include "artwork/controls/CustomArtworkGlyph.h"
#include "artwork/controls/IconLibraryGlyph.h"
#include "artwork/controls/OriginalArtworkGlyph.h"
#include "artwork/controls/StudioGlyph.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QPainter>
#include <QTest>

namespace kd {
namespace {

// An empty rectangle paints nothing, which gives the wholly clear image used below.
QImage filled(QSize size, QRect opaque, int alpha = 255) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillRect(opaque, QColor(200, 40, 40, alpha));
  return image;
}

// The expected sizes follow from fitting the whole image into 64 pixels and then cropping. In the
// second case 512 shrinks to 64, a factor of 8, so the 256-pixel block comes out 32 wide.
TEST(OriginalArtworkGlyph, TrimmedThumbnailCropsToThePixelsThatShow) {
  const struct Case {
    const char* name;
    QImage image;
    QSize expected;
  } cases[] = {
      // Drawn 64 x 32 at rows 16 to 47.
      {"wide and opaque everywhere", filled({1024, 512}, {0, 0, 1024, 512}), {64, 32}},
      {"content in the centre half", filled({512, 512}, {128, 128, 256, 256}), {32, 32}},
      // A soft shadow of alpha 47 around the content does not widen the crop.
      {"shadow below the threshold",
       [] {
         QImage image = filled({256, 256}, {0, 0, 256, 256}, 47);
         // The temporary painter ends with this statement, so it has let go of the image before
         // the return.
         QPainter(&image).fillRect(64, 64, 128, 128, Qt::red);
         return image;
       }(),
       {32, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OriginalArtworkGlyph::trimmedThumbnail(c.image).size(), c.expected);
  }
}

TEST(OriginalArtworkGlyph, AnImageWithNothingVisibleComesBackUnchanged) {
  const QImage clear = filled({100, 80}, {}, 0);
  EXPECT_EQ(OriginalArtworkGlyph::trimmedThumbnail(clear), clear);
  EXPECT_TRUE(OriginalArtworkGlyph::trimmedThumbnail(QImage()).isNull());
}

// The counter shows when the closure runs: at the first show, not at a second show with the same
// key, and again for a new key.
TEST(OriginalArtworkGlyph, ComputesOncePerKeyWhenShown) {
  int calls = 0;
  OriginalArtworkGlyph glyph("a", [&calls]() -> std::optional<QImage> {
    ++calls;
    return filled({64, 64}, {16, 16, 32, 32});
  });
  EXPECT_EQ(calls, 0);  // nothing is read before the glyph shows
  glyph.show();
  glyph.hide();
  glyph.show();
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(glyph.thumbnail());
  EXPECT_EQ(glyph.thumbnail()->size(), QSize(32, 32));
  // The glyph is still showing here, so the new key is computed at once, without another show.
  glyph.setKey("b");
  EXPECT_EQ(calls, 2);
}

// What the widget paints itself, over transparency rather than the window's background.
QImage painted(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget.render(&image, {}, {}, QWidget::DrawChildren);
  return image;
}

// At 80 by 60 the tile's bottom margin covers rows 54 to 59, so (40, 55) meets the plate alone,
// clear of glyph and caption. The size stays set afterwards, and the border samples at (40, 0)
// rely on it.
QColor centre(QWidget& widget) {
  widget.resize(80, 60);
  return painted(widget).pixelColor(40, 55);
}

TEST(ArtworkChoiceButton, ActiveTileIsTintedAndReadAsSelectedAndAClickLeavesTheChoiceToItsOwner) {
  int clicks = 0;
  ArtworkChoiceButton active(
      "Used", true, [&clicks] { ++clicks; }, new StudioGlyph(ControlSymbol::arrowUp, true));
  ArtworkChoiceButton idle("None", false, {}, new CustomArtworkGlyph);
  const QColor highlight = active.palette().color(QPalette::Highlight);
  const QColor activeFill = centre(active);
  const QColor idleFill = centre(idle);
  EXPECT_NE(activeFill, idleFill);
  // The accent at 20 % over nothing: the highlight's hue, faint.
  EXPECT_NEAR(activeFill.alphaF(), 0.2, 0.02);
  EXPECT_NEAR(idleFill.alphaF(), 0.05, 0.02);
  // At 20 % the alpha is 51, so one step of a premultiplied channel is worth 255 / 51 = 5 levels
  // when read back. The colour can therefore match only to within a few levels.
  EXPECT_NEAR(activeFill.red(), highlight.red(), 4);
  EXPECT_NEAR(activeFill.green(), highlight.green(), 4);
  EXPECT_NEAR(activeFill.blue(), highlight.blue(), 4);
  // The border: the accent itself, opaque, on the tile's edge.
  EXPECT_GT(painted(active).pixelColor(40, 0).alpha(), 100);
  // An idle tile has no pen, so at most its 5 % fill reaches the edge, about 13 of 255.
  EXPECT_LT(painted(idle).pixelColor(40, 0).alpha(), 30);

  EXPECT_TRUE(QAccessible::queryAccessibleInterface(&active)->state().checked);
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(&idle)->state().checked);
  QTest::mouseClick(&active, Qt::LeftButton, {}, QPoint(40, 20));
  QTest::mouseClick(&active, Qt::LeftButton, {}, active.glyph()->geometry().center());
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(active.isActive());
}

TEST(StudioGlyph, DrawsInTheTextColourWithTheMeterBelowTheSymbol) {
  StudioGlyph withMeter(ControlSymbol::minus, true);
  StudioGlyph without(ControlSymbol::minus, false);
  for (StudioGlyph* glyph : {&withMeter, &without}) glyph->resize(24, 24);
  const QImage meter = painted(withMeter);
  const QImage plain = painted(without);
  // The meter's bar sits in the lower half, centred; without a meter that place is empty.
  int meterRows = 0;
  // Column 12 is the middle of the 24-pixel glyph. An alpha above 100 counts as painted, which
  // passes over faint antialiased edges.
  for (int y = 12; y < 24; ++y) meterRows += meter.pixelColor(12, y).alpha() > 100 ? 1 : 0;
  int plainRows = 0;
  // Starts at row 16 instead of 12, leaving out the rows just below the middle, where the symbol
  // itself may reach.
  for (int y = 16; y < 24; ++y) plainRows += plain.pixelColor(12, y).alpha() > 100 ? 1 : 0;
  EXPECT_GE(meterRows, 2);
  EXPECT_EQ(plainRows, 0);
  for (int y = 0; y < 24; ++y) {
    const QColor pixel = meter.pixelColor(12, y);
    // Fainter pixels are skipped because premultiplied storage rounds their colour too coarsely
    // for an exact comparison.
    if (pixel.alpha() > 100) {
      EXPECT_EQ(pixel.rgb() & 0xffffff, withMeter.palette().color(QPalette::WindowText).rgb() & 0xffffff) << y;
    }
  }
}

// The squares span 5 to 15 and 17 to 27 on each axis. The second sample, 11 to the right of an
// origin, falls at x 16 between the columns or at x 28 past the right one.
TEST(IconLibraryGlyph, DrawsFourGreySquaresOnTheGrid) {
  IconLibraryGlyph glyph;
  glyph.resize(32, 32);
  const QImage image = painted(glyph);
  const struct {
    QPoint origin;
    double grey;
  } squares[] = {{{5, 5}, 1.0}, {{17, 5}, 0.76}, {{5, 17}, 0.55}, {{17, 17}, 0.88}};
  for (const auto& square : squares) {
    // The middle of each 10-unit square is its grey; the gap beside it is the plate.
    const QColor middle = image.pixelColor(square.origin + QPoint(5, 5));
    EXPECT_NEAR(middle.redF(), square.grey, 0.01) << square.origin.x() << "," << square.origin.y();
    EXPECT_EQ(middle.red(), middle.blue());
    EXPECT_EQ(middle.alpha(), 255);
    EXPECT_LT(image.pixelColor(square.origin + QPoint(11, 5)).redF(), 0.4);
  }
}

}  // namespace
}  // namespace kd
