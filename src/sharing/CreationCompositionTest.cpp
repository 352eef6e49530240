/*
 * Renders cards and checks their pixels, so layout, colour and blending are tested together as
 * they come out of render(). Solid-coloured images take the place of icons, badges and wordmarks,
 * so the colour at a point tells which layer is on top there. Where a test needs the bare
 * backdrop, a second card without the marks supplies it. The last tests check labels, design sizes
 * and the bundled wordmark without rendering.
 */
#include "sharing/CreationComposition.h"

#include "artwork/controls/symbols/StudioMarkDrawing.h"

#include <gtest/gtest.h>
#include <QPainter>

#include <algorithm>
#include <string>
#include <vector>

namespace kd::sharing {
namespace {

// Every card is rendered at 3 pixels per point; points below are in design points.
constexpr double kScale = 3;

QImage solid(QColor color, QSize size = {64, 64}) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// toPoint() rounds to the nearest pixel, so points must stay inside the edge: 359.8 gives 1079,
// the last pixel of a 1080-pixel card, while 360 would fall outside.
QColor at(const QImage& card, QPointF point) { return card.pixelColor((point * kScale).toPoint()); }

bool near(QColor a, QColor b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string text(QColor c) {
  return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue());
}

// The length in points of the run of `color` through `from` along `step` (a unit pixel step).
double run(const QImage& card, QPointF from, QPoint step, QColor color) {
  const QPoint start = (from * kScale).toPoint();
  // The start pixel is counted without a look at its colour, so the caller must pick a point
  // inside the shape; a start on another colour gives a short run, not an error.
  int length = 1;
  for (int sign : {-1, 1}) {
    QPoint p = start + sign * step;
    while (card.rect().contains(p) && near(card.pixelColor(p), color, 24)) {
      ++length;
      p += sign * step;
    }
  }
  return length / kScale;
}

AnimationTint tint(QColor start, std::optional<QColor> end, std::optional<GradientDirection> direction = {}) {
  AnimationTint t{start.redF(), start.greenF(), start.blueF(), std::nullopt, direction};
  if (end) t.end = GradientStop{end->redF(), end->greenF(), end->blueF()};
  return t;
}

// With no icon, badge or brand set, the card is bare backdrop up to its corners. The samples lie
// 0.2 points inside two of them, where the gradient has barely left its end colours.
TEST(CreationCompositionTest, BackdropsRunTheirGradientCornerToCorner) {
  const struct {
    CardBackdrop backdrop;
    AnimationTint tint;
    QColor topLeft;
    QColor bottomRight;
  } cases[] = {
      {CardBackdrop::dark, {}, QColor(0, 0, 0), QColor(20, 20, 20)},
      {CardBackdrop::light, {}, QColor(255, 255, 255), QColor(240, 240, 240)},
      {CardBackdrop::twilight, {}, QColor(31, 33, 64), QColor(107, 110, 161)},
      {CardBackdrop::sunrise, {}, QColor(245, 184, 148), QColor(191, 122, 150)},
      {CardBackdrop::fern, {}, QColor(143, 189, 158), QColor(43, 92, 94)},
      {CardBackdrop::custom, tint(QColor(200, 40, 40), QColor(40, 40, 200)), QColor(200, 40, 40), QColor(40, 40, 200)},
      // No end colour: a flat card.
      {CardBackdrop::custom, tint(QColor(200, 40, 40), std::nullopt), QColor(200, 40, 40), QColor(200, 40, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.backdrop)));
    const QImage card = CreationComposition{.backdrop = c.backdrop, .tint = c.tint}.render(kScale);
    ASSERT_EQ(card.size(), QSize(1080, 1080));
    EXPECT_TRUE(near(at(card, {0.2, 0.2}), c.topLeft)) << text(at(card, {0.2, 0.2}));
    EXPECT_TRUE(near(at(card, {359.8, 359.8}), c.bottomRight)) << text(at(card, {359.8, 359.8}));
  }
}

// The other two corners are sampled because they tell directions apart: across gives red at the
// bottom left and blue at the top right, where a diagonal from the top left would give an even mix
// at both.
TEST(CreationCompositionTest, ACustomBackdropFollowsTheTintsDirection) {
  const CreationComposition across{.backdrop = CardBackdrop::custom,
                                   .tint = tint(Qt::red, QColor(Qt::blue), GradientDirection::across)};
  const QImage card = across.render(kScale);
  EXPECT_TRUE(near(at(card, {0.2, 359.8}), Qt::red)) << text(at(card, {0.2, 359.8}));
  EXPECT_TRUE(near(at(card, {359.8, 0.2}), Qt::blue)) << text(at(card, {359.8, 0.2}));
}

// The glyph and the pair's arrow are translucent black on "White" and translucent white
// elsewhere, "Custom" included.
TEST(CreationCompositionTest, MarksAndArrowsTakeTheBackdropsMarkColour) {
  const struct {
    CardBackdrop backdrop;
    QColor mark;
    double opacity;
  } cases[] = {
      {CardBackdrop::light, Qt::black, 0.55},   {CardBackdrop::dark, Qt::white, 0.9},
      {CardBackdrop::twilight, Qt::white, 0.9}, {CardBackdrop::sunrise, Qt::white, 0.9},
      {CardBackdrop::fern, Qt::white, 0.9},     {CardBackdrop::custom, Qt::white, 0.9},
  };
  const AnimationTint custom = tint(QColor(30, 120, 60), QColor(90, 20, 20));
  // The arrow's shaft; the glyph's colour shows through its mask, tested below.
  const QPointF arrow(126.5, 180);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.backdrop)));
    const QImage plain = CreationComposition{.backdrop = c.backdrop, .tint = custom}.render(kScale);
    const QImage card = CreationComposition{.icon = solid(Qt::red),
                                            .original = solid(Qt::green),
                                            .brand = CreationBrand::glyph,
                                            .backdrop = c.backdrop,
                                            .tint = custom}
                            .render(kScale);
    // On the square card the arrow spans 116.5 to 136.5, between tiles that end at 110.5 and start
    // at 142.5. Their shadows reach 9 points out, to 119.5 and 133.5, so at 126.5 the arrow blends
    // with bare backdrop.
    for (const QPointF point : {arrow}) {
      const QColor under = at(plain, point);
      auto blend = [&](int mark, int backdrop) {
        // Source-over blending by hand: black at 0.55 over a channel of 240 gives 0.45 × 240 =
        // 108.
        return static_cast<int>(std::lround(c.opacity * mark + (1 - c.opacity) * backdrop));
      };
      const QColor expected(blend(c.mark.red(), under.red()), blend(c.mark.green(), under.green()),
                            blend(c.mark.blue(), under.blue()));
      EXPECT_TRUE(near(at(card, point), expected))
          << point.x() << " " << text(at(card, point)) << " vs " << text(expected);
    }
  }
}

// The single icon is measured downwards on a portrait card because its larger shapes, 403.2 and
// 380.16 points, are wider than the card's 360 but fit its height of 450. A run across would stop
// at the card's edge.
TEST(CreationCompositionTest, IconsKeepTheirFramesWhileTheCanvasScaleOverflows) {
  const struct {
    const char* name;
    CreationComposition card;
    // The point must lie inside the shape. On the square card the original spans 11.5 to 110.5 and
    // the icon 142.5 to 348.5; on the story card the original spans 95 to 225 and the badge 220.2
    // to 589.8.
    QPointF through;
    QPoint step;
    QColor color;
    // The lengths follow from the frames: 288 × 1.4 = 403.2 for the canvas, 280 × 1.32 = 369.6 for
    // the story badge, 99 × 1.42 = 140.58 for the wide original.
    double length;
  } cases[] = {
      {"single", {.icon = solid(Qt::red), .aspect = CreationAspect::portrait}, {180, 225}, {0, 1}, Qt::red, 288},
      {"canvas scale 1.4",
       {.icon = solid(Qt::red), .canvasScale = 1.4, .aspect = CreationAspect::portrait},
       {180, 225},
       {0, 1},
       Qt::red,
       403.2},
      {"badge",
       {.icon = solid(Qt::red), .badgeOverlay = solid(Qt::green), .aspect = CreationAspect::portrait},
       {180, 225},
       {0, 1},
       Qt::green,
       380.16},
      {"square pair, original", {.icon = solid(Qt::red), .original = solid(Qt::blue)}, {75, 180}, {1, 0}, Qt::blue, 99},
      {"square pair, icon", {.icon = solid(Qt::red), .original = solid(Qt::blue)}, {250, 180}, {1, 0}, Qt::red, 206},
      {"wide pair, original",
       {.icon = solid(Qt::red), .original = solid(Qt::blue), .aspect = CreationAspect::wide},
       {160, 180},
       {1, 0},
       Qt::blue,
       140.58},
      {"wide pair, icon",
       {.icon = solid(Qt::red), .original = solid(Qt::blue), .aspect = CreationAspect::wide},
       {420, 180},
       {1, 0},
       Qt::red,
       292.52},
      {"story pair, original",
       {.icon = solid(Qt::red), .original = solid(Qt::blue), .aspect = CreationAspect::story},
       {180, 160},
       {0, 1},
       Qt::blue,
       130},
      {"story pair, badge",
       {.icon = solid(Qt::red),
        .original = solid(Qt::blue),
        .badgeOverlay = solid(Qt::green),
        .aspect = CreationAspect::story},
       {180, 395},
       {0, 1},
       Qt::green,
       369.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage card = c.card.render(kScale);
    EXPECT_NEAR(run(card, c.through, c.step, c.color), c.length, 0.7);
  }
}

TEST(CreationCompositionTest, TheBrandAsksForItsMarks) {
  const QImage wordmark = solid(Qt::white, {200, 46});
  const QPointF glyphAlone(170, 330);
  // A lockup is 32 + 4 + 100 = 136 points wide and starts at 112, so its glyph ends at 144 and its
  // wordmark starts at 148: 118 is in the glyph and 146 in the gap. A lone glyph spans 164 to 196,
  // a lone wordmark 130 to 230.
  const QPointF glyphBesideWordmark(118, 330);
  const QPointF appIcon(181, 336);
  const struct {
    CreationBrand brand;
    bool hasWordmark;
    std::vector<QPointF> marked;
    std::vector<QPointF> plain;
  } cases[] = {
      {CreationBrand::none, true, {}, {glyphAlone, glyphBesideWordmark, appIcon, {200, 330}}},
      {CreationBrand::glyph, true, {glyphAlone}, {glyphBesideWordmark, {200, 330}}},
      {CreationBrand::lockup, true, {glyphBesideWordmark, {200, 330}}, {{146, 330}}},
      // Without the wordmark the lockup keeps its glyph, centred alone.
      {CreationBrand::lockup, false, {glyphAlone}, {glyphBesideWordmark, {200, 330}}},
      {CreationBrand::wordmark, false, {}, {glyphAlone, {180, 330}}},
      {CreationBrand::wordmark, true, {{180, 330}, {131, 330}}, {{128, 330}}},
      // A 20-point icon from 170 to 190, 14 points above the bottom.
      {CreationBrand::icon, true, {appIcon, {189.5, 345.5}}, {{190.5, 336}, {181, 325.5}, {181, 346.5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.brand)) + (c.hasWordmark ? "" : " without the wordmark"));
    const QImage plain = CreationComposition{.backdrop = CardBackdrop::twilight}.render(kScale);
    const QImage card = CreationComposition{.brand = c.brand,
                                            .backdrop = CardBackdrop::twilight,
                                            .appIcon = solid(Qt::magenta, {32, 32}),
                                            .wordmark = c.hasWordmark ? wordmark : QImage()}
                            .render(kScale);
    // The two tolerances leave a gap: a marked point must differ by more than 20 in some channel,
    // a plain one by no more than 2. A faint trace in between fails as either kind.
    for (const QPointF p : c.marked) EXPECT_FALSE(near(at(card, p), at(plain, p), 20)) << p.x() << "," << p.y();
    for (const QPointF p : c.plain) EXPECT_TRUE(near(at(card, p), at(plain, p), 2)) << p.x() << "," << p.y();
  }
}

// The glyph is a block of the mark's colour (white at 0.9 on the dark backdrop) showing
// through the eight-petal brand mark: clear off the petals, and at each pixel as strong as
// the mark is opaque there.
TEST(CreationCompositionTest, TheGlyphIsTheMarkColourMaskedByTheBrandMark) {
  const QImage plain = CreationComposition{.backdrop = CardBackdrop::dark}.render(kScale);
  const QImage card = CreationComposition{.brand = CreationBrand::glyph, .backdrop = CardBackdrop::dark}.render(kScale);
  // A 32-point block centred at the bottom, 14 points above the edge of the square card.
  const QRect glyph = QRectF(164 * kScale, 314 * kScale, 32 * kScale, 32 * kScale).toRect();
  // The mark is drawn again at the card's pixel size, 96 by 96, so that its soft edges can be
  // compared pixel by pixel. Its black does not matter, since the alpha alone is read.
  QImage mask(glyph.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter painter(&mask);
    painter.scale(kScale, kScale);
    drawStudioMark(painter, 32, Qt::black);
  }
  int clear = 0, marked = 0, wrong = 0;
  for (int y = 0; y < glyph.height(); ++y) {
    for (int x = 0; x < glyph.width(); ++x) {
      const QPoint p = glyph.topLeft() + QPoint(x, y);
      // The colour's opacity and the mask's alpha multiply. A half-covered pixel gives 0.9 × 0.5 =
      // 0.45, and white over a channel of 20 then gives 114.75 + 11 = 125.75, so 126.
      const double alpha = 0.9 * mask.pixelColor(x, y).alphaF();
      const QColor under = plain.pixelColor(p);
      const auto blend = [&](int backdrop) {
        return static_cast<int>(std::lround(alpha * 255 + (1 - alpha) * backdrop));
      };
      const QColor expected(blend(under.red()), blend(under.green()), blend(under.blue()));
      (alpha == 0 ? clear : marked) += 1;
      // wrong++ runs for mismatches alone and its old value is 0 just once, so the first mismatch
      // is reported in detail and the rest are counted.
      if (!near(card.pixelColor(p), expected) && wrong++ == 0) {
        ADD_FAILURE() << "at " << x << "," << y << ": " << text(card.pixelColor(p)) << " vs " << text(expected);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // Of 9216 pixels more than 1843 must be clear and more than 4608 marked, so an empty mask or a
  // full block cannot pass by agreeing with itself.
  EXPECT_GT(clear, glyph.width() * glyph.height() / 5) << "the ring leaves its centre and corners clear";
  EXPECT_GT(marked, glyph.width() * glyph.height() / 2);
}

// Each label is tried on all three enums, and an empty column expects no value, so no second enum
// may accept it. Labels can differ from enumerator names: "White" is light and "Apricot" is
// sunrise, while "Light" is unknown. Case and spaces count.
TEST(CreationCompositionTest, ChoicesAreReadFromTheirExactLabels) {
  const struct {
    std::string raw;
    std::optional<CardBackdrop> backdrop;
    std::optional<CreationAspect> aspect;
    std::optional<CreationBrand> brand;
  } cases[] = {
      {"Dark", CardBackdrop::dark, {}, {}},
      {"White", CardBackdrop::light, {}, {}},
      {"Twilight", CardBackdrop::twilight, {}, {}},
      {"Apricot", CardBackdrop::sunrise, {}, {}},
      {"Fern", CardBackdrop::fern, {}, {}},
      {"Custom", CardBackdrop::custom, {}, {}},
      {"Square", {}, CreationAspect::square, {}},
      {"Portrait", {}, CreationAspect::portrait, {}},
      {"Story", {}, CreationAspect::story, {}},
      {"Wide", {}, CreationAspect::wide, {}},
      {"None", {}, {}, CreationBrand::none},
      {"Wordmark", {}, {}, CreationBrand::wordmark},
      {"App icon", {}, {}, CreationBrand::icon},
      {"Glyph", {}, {}, CreationBrand::glyph},
      {"Glyph + wordmark", {}, {}, CreationBrand::lockup},
      {"white", {}, {}, {}},
      {"Light", {}, {}, {}},
      {"Glyph+wordmark", {}, {}, {}},
      {"", {}, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(enumFromRaw<CardBackdrop>(c.raw), c.backdrop) << c.raw;
    EXPECT_EQ(enumFromRaw<CreationAspect>(c.raw), c.aspect) << c.raw;
    EXPECT_EQ(enumFromRaw<CreationBrand>(c.raw), c.brand) << c.raw;
  }
  // The table has a row for each of the six backdrops; a seventh fails here until the count is
  // raised, which is the moment to add its row.
  EXPECT_EQ(allCases<CardBackdrop>().size(), 6u);
  const std::pair<CreationAspect, QSizeF> sizes[] = {{CreationAspect::square, {360, 360}},
                                                     {CreationAspect::portrait, {360, 450}},
                                                     {CreationAspect::story, {360, 640}},
                                                     {CreationAspect::wide, {640, 360}}};
  for (const auto& [aspect, size] : sizes) EXPECT_EQ(designSize(aspect), size) << rawValue(aspect);
}

TEST(CreationCompositionTest, TheBundledWordmarkLoads) {
  // The card leaves out a null wordmark without an error, so a missing resource shows up here and
  // not in the rendering tests.
  EXPECT_FALSE(studioWordmark().isNull());
  EXPECT_GT(studioWordmark().width(), studioWordmark().height());
}

}  // namespace
}  // namespace kd::sharing
