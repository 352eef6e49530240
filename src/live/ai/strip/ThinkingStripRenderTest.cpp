/*
 * Checks the passes against values worked out by hand, and whole strips by their cells. Most
 * strips use the gallery surface, whose 144-pixel cells match the side of the test icons, so that
 * an untouched cell can be compared with its icon pixel for pixel. Water is replaced by
 * RecordingWater, which notes what the renderer asks for and returns a flat colour. The last test
 * goes through the thread pool and therefore needs a running Qt event loop to receive its results.
 */
#include "live/ai/strip/ThinkingStripRender.h"

#include "live/ai/strip/ThinkingPasses.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace kd {
namespace {

using Surface = ThinkingStrip::Surface;

// The colour goes in as it is, so a translucent one must already be premultiplied.
QImage uniform(QRgb premultiplied, int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(premultiplied);
  return image;
}

// A dark plate with a white ring in the middle: a glyph the tracers find.
QImage ringIcon(int side = 144) {
  // The ring's radius and pen scale with the side: at 144 the radius is 28.1 pixels and the pen
  // 11.25 wide.
  QImage image = uniform(qRgb(30, 30, 40), side);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, side * 20.0 / 256));
  painter.drawEllipse(QPointF(side / 2.0, side / 2.0), side * 50.0 / 256, side * 50.0 / 256);
  return image;
}

// The sheet stores RGBA while the icons are ARGB32; converting lets the two be compared with ==.
QImage cell(const ThinkingStrip& strip, int k) {
  return strip.nativeFrame(k).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The light mix at pixel (2, 5) of an 8-pixel frame (x 0.3125, y 0.6875 from the top) over
// the premultiplied colour (alpha 200; 100, 50, 150) and the tint (1, 0.6, 0.2), worked out
// by hand from t·b_a·R + b·(1 − R).
TEST(ThinkingPasses, LightMixMatchesItsFormulaAtChosenPixels) {
  struct Case {
    const char* name;
    ThinkingAnimation animation;
    double phase;
    QPoint pixel;
    QRgb expected;
  };
  // The R in each name is the strength at that pixel. For the ripple the distance from the centre
  // is 0.2652, so a = 0.6629; at phase 0.5 the cosine term c is 0.7601, and 0.78·c⁹ = 0.0661. The
  // last two rows expect the base colour back, which covers the plain copy.
  const Case cases[] = {
      {"tide, R 0.2442", ThinkingAnimation::tide, 0.25, {2, 5}, qRgba(124, 67, 123, 200)},
      {"ripple, R 0.0661", ThinkingAnimation::ripple, 0.5, {2, 5}, qRgba(106, 54, 142, 200)},
      {"radar, R 0.7346", ThinkingAnimation::radar, 0.4, {2, 5}, qRgba(173, 101, 69, 200)},
      {"sweep, R 0.1104", ThinkingAnimation::sweep, 0.3, {2, 5}, qRgba(111, 57, 137, 200)},
      {"sweep, R 0.5566", ThinkingAnimation::sweep, 0.45, {2, 5}, qRgba(155, 88, 88, 200)},
      {"continuous, spot at (0.7227, 0.5), R 0.7556",
       ThinkingAnimation::continuous,
       0,
       {5, 3},
       qRgba(175, 102, 66, 200)},
      {"orbit mixes no light", ThinkingAnimation::orbit, 0.3, {2, 5}, qRgba(100, 50, 150, 200)},
      {"none", ThinkingAnimation::none, 0.3, {2, 5}, qRgba(100, 50, 150, 200)},
  };
  const QImage base = uniform(qRgba(100, 50, 150, 200), 8);
  for (const Case& c : cases) {
    StripTables tables = makeStripTables(c.animation, AnimationTint{1, 0.6, 0.2}, 8, {});
    // No contours are passed, so there is no mask and the mix would be skipped. A mask of 255
    // throughout makes its factor 1 and leaves the strength of the spot alone to be checked.
    if (c.animation == ThinkingAnimation::continuous) tables.edgeMask.assign(64, 255);
    QImage frame(8, 8, QImage::Format_ARGB32_Premultiplied);
    mixLight(base, frame, tables, c.phase);
    EXPECT_EQ(frame.pixel(c.pixel), c.expected) << c.name;
  }
}

// The blue of 9.77 has to come out as 9, which tells truncation from rounding.
TEST(ThinkingPasses, TheTracerLightHoldsTheLightAlone) {
  StripTables tables = makeStripTables(ThinkingAnimation::tide, AnimationTint{1, 0.6, 0.2}, 8, {});
  const QImage base = uniform(qRgba(100, 50, 150, 200), 8);
  QImage frame(8, 8, QImage::Format_ARGB32_Premultiplied), light(8, 8, QImage::Format_ARGB32_Premultiplied);
  mixLight(base, frame, tables, 0.25, &light);
  // R 0.24417 × 200 = 48.83: alpha 48; colours 48.83, 29.30, 9.77.
  EXPECT_EQ(light.pixel(2, 5), qRgba(48, 29, 9, 48));
}

TEST(ThinkingPasses, ATintEndWithoutDirectionBlendsDiagonally) {
  // Red at the start and blue at the end, so the red channel reads as one minus the position along
  // the gradient and the blue channel as the position itself.
  AnimationTint tint{1, 0, 0};
  tint.end = GradientStop{.red = 0, .green = 0, .blue = 1};
  const StripTables tables = makeStripTables(ThinkingAnimation::sweep, tint, 4, {});
  const auto at = [&](int x, int y) {
    const float* c = tables.tintAt(static_cast<std::size_t>(y) * 4 + static_cast<std::size_t>(x));
    return std::array{c[0], c[1], c[2]};
  };
  // x + y over two: 0.125 at the top left, 0.875 at the bottom right, one half across.
  EXPECT_NEAR(at(0, 0)[0], 0.875, 1e-4);
  EXPECT_NEAR(at(3, 3)[2], 0.875, 1e-4);
  EXPECT_NEAR(at(3, 0)[0], 0.5, 1e-4);
  // Exact equality holds because the two pixels swap x and y, and the diagonal uses just their
  // sum.
  EXPECT_EQ(at(3, 0), at(0, 3));
}

TEST(ThinkingStripRender, AGalleryStripLeavesItsLastCellTransparent) {
  const auto strip =
      renderThinkingStrip(ringIcon(), Style{}, std::nullopt, true, Product::claude, 0, std::nullopt, Surface::gallery);
  // The 24 frames fill a grid of 5 × 5 cells of 144 pixels, hence 720 a side. The spare cell is
  // the 25th, starting at 4·144 = 576 both ways. The sheet's memory isn't zeroed when allocated,
  // so this also checks the explicit clearing.
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->image.size(), QSize(720, 720));
  EXPECT_EQ(strip->image.format(), QImage::Format_RGBA8888_Premultiplied);
  EXPECT_EQ(strip->frameCount, 24);
  for (int y = 576; y < 720; ++y) {
    for (int x = 576; x < 720; ++x) ASSERT_EQ(strip->image.pixel(x, y), 0u) << x << "," << y;
  }
  // Cell 12 is half a cycle after cell 0, when the band has moved from beyond the left edge well
  // into the frame.
  EXPECT_NE(cell(*strip, 0), cell(*strip, 12)) << "the sweep moves";
}

Style styleWith(std::optional<ThinkingAnimation> animation) {
  Style style;
  style.thinkingAnimation = animation;
  return style;
}

// Every cell is the icon when nothing animates; tracers need outlines in the icon's middle.
TEST(ThinkingStripRender, StillCyclesShowTheIconInEveryCell) {
  // Shapes near the borders, with nothing drawn at the centre. The two tracer cases expect them to
  // yield no contours, which leaves the classic tracer without marks and the continuous one
  // without a mask.
  QImage edgeShapes = uniform(qRgb(30, 30, 40), 144);
  {
    QPainter painter(&edgeShapes);
    painter.fillRect(QRect(5, 5, 60, 134), Qt::white);
    painter.fillRect(QRect(80, 10, 59, 40), Qt::white);
  }
  struct Case {
    const char* name;
    QImage base;
    std::optional<ThinkingAnimation> animation;
    bool thinking;
  };
  // The cases reach a still picture in different ways: an animation of none, thinking switched
  // off, and tracers with no outlines to follow.
  const Case cases[] = {
      {"None", ringIcon(), ThinkingAnimation::none, true},
      {"sweep, not thinking", ringIcon(), ThinkingAnimation::sweep, false},
      {"orbit, not thinking", ringIcon(), ThinkingAnimation::orbit, false},
      {"classic tracer on shapes at the edges", edgeShapes, ThinkingAnimation::tracer, true},
      {"continuous tracer on shapes at the edges", edgeShapes, ThinkingAnimation::continuous, true},
  };
  for (const Case& c : cases) {
    const auto strip = renderThinkingStrip(c.base, styleWith(c.animation), std::nullopt, c.thinking, Product::claude, 0,
                                           std::nullopt, Surface::gallery);
    ASSERT_TRUE(strip) << c.name;
    // The icon is opaque and already 144 pixels wide, so passing through the canvas and the sheet
    // must give back the identical pixels.
    for (int k = 0; k < strip->frameCount; ++k) ASSERT_EQ(cell(*strip, k), c.base) << c.name << ", cell " << k;
  }
}

TEST(ThinkingStripRender, TheLegacyTracerIsContinuousOnlyForChat) {
  struct Case {
    std::optional<Product> product;
    ThinkingAnimation drawn;
  };
  // Covers the choice between the two tracers, including the case of no product at all.
  const Case cases[] = {{Product::chat, ThinkingAnimation::continuous},
                        {Product::claude, ThinkingAnimation::tracer},
                        {Product::cursor, ThinkingAnimation::tracer},
                        {std::nullopt, ThinkingAnimation::tracer}};
  const QImage icon = ringIcon();
  const auto render = [&](ThinkingAnimation animation, std::optional<Product> product) {
    return renderThinkingStrip(icon, styleWith(animation), std::nullopt, true, product, 0, std::nullopt,
                               Surface::gallery)
        ->image;
  };
  // Reference strips made by naming each tracer outright, both for the same product.
  const QImage classic = render(ThinkingAnimation::tracer, Product::claude);
  const QImage continuous = render(ThinkingAnimation::continuous, Product::claude);
  // If the two references were equal, the comparisons below would pass whichever tracer had been
  // drawn.
  ASSERT_NE(classic, continuous);
  for (const Case& c : cases) {
    // Compares entire sheets, the spare cell included, which works because that cell is cleared to
    // the same value in each render.
    EXPECT_EQ(render(ThinkingAnimation::legacyTracer, c.product),
              c.drawn == ThinkingAnimation::continuous ? continuous : classic)
        << (c.product ? static_cast<int>(*c.product) : -1);
  }
}

TEST(ThinkingStripRender, OrbitDotsLandOnlyOnOpaquePixels) {
  // Opaque only in the left half, through which the rim passes.
  QImage half(144, 144, QImage::Format_ARGB32_Premultiplied);
  half.fill(Qt::transparent);
  {
    QPainter painter(&half);
    painter.fillRect(QRect(0, 0, 72, 144), QColor(20, 20, 20));
  }
  const auto strip = renderThinkingStrip(half, styleWith(ThinkingAnimation::orbit), std::nullopt, true, Product::claude,
                                         0, std::nullopt, Surface::gallery);
  ASSERT_TRUE(strip);
  // Set once some pixel on the left is bright. Without it the test would also pass if no dot were
  // drawn at all, since the right half would still be empty.
  bool lit = false;
  for (int k = 0; k < strip->frameCount; ++k) {
    const QImage frame = cell(*strip, k);
    for (int y = 0; y < 144; ++y) {
      for (int x = 0; x < 144; ++x) {
        if (x >= 72)
          ASSERT_EQ(frame.pixel(x, y), 0u) << k << ": " << x << "," << y;
        else
          lit = lit || qRed(frame.pixel(x, y)) > 100;
      }
    }
  }
  EXPECT_TRUE(lit);
}

// Rows of cell 0 that differ from the plain icon.
std::pair<int, int> changedRows(const ThinkingStrip& strip, const QImage& icon) {
  // Stops at the first differing pixel of a row, as one is enough to count it. The result is (-1,
  // -1) when the pictures agree, which the glow test uses to recognise that nothing was drawn.
  const QImage frame = cell(strip, 0);
  int first = -1, last = -1;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      if (frame.pixel(x, y) != icon.pixel(x, y)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

TEST(ThinkingStripRender, TheEdgeGlowSitsOnTheFillOnlyBetweenEmptyAndFull) {
  struct Case {
    double used;
    bool water;
    bool glows;
  };
  // 0 and 100 lie just outside the open range in which the glow is drawn. The last case has a
  // level that would glow, but in water mode, where the glow is left out.
  const Case cases[] = {
      {50, false, true}, {20, false, true}, {0, false, false}, {100, false, false}, {50, true, false}};
  const QImage icon = uniform(qRgb(200, 200, 200), 144);
  for (const Case& c : cases) {
    Style style = styleWith(ThinkingAnimation::none);
    style.hidePercentage = true;  // no foreground over the glow
    style.waterEnabled = c.water;
    style.fillEdge = true;
    // Differs from style in the glow setting alone, so subtracting one render from the other
    // removes the usage fill and leaves just the glow.
    Style plain = style;
    plain.fillEdge = false;
    const auto render = [&](const Style& each) {
      // No water renderer is handed in, so the water case draws neither water nor glow and the two
      // renders must match.
      return renderThinkingStrip(icon, each, c.used, true, Product::claude, 0, std::nullopt, Surface::gallery);
    };
    const auto glowing = render(style), still = render(plain);
    ASSERT_TRUE(glowing && still) << c.used;
    const auto [first, last] = changedRows(*glowing, cell(*still, 0));
    if (!c.glows) {
      EXPECT_EQ(first, -1) << c.used << (c.water ? " water" : "");
      continue;
    }
    // (P·205/100 + 26)·s/256 from the bottom.
    const double row = 144 - (c.used * 205 / 100 + 26) * 144 / 256;
    EXPECT_GE(first, std::floor(row) - 3) << c.used;
    EXPECT_LE(last, std::ceil(row) + 3) << c.used;
    EXPECT_NE(first, -1) << c.used;
  }
}

TEST(ThinkingStripRender, TheForegroundComesWithAnEmblemACountdownOrAShownPercentage) {
  const QImage icon = uniform(qRgb(40, 90, 160), 144);
  struct Case {
    const char* name;
    bool hidePercentage;
    std::optional<double> used;
    std::optional<WeeklyCountdown> countdown;
    bool drawn;
  };
  // The second and third cases share the usage value and differ in the setting, so the percentage
  // alone decides. The countdown case has no usage and a hidden percentage, so that its foreground
  // can come from the countdown only.
  const Case cases[] = {
      {"nothing", false, std::nullopt, std::nullopt, false},
      {"hidden percentage", true, 40, std::nullopt, false},
      {"shown percentage", false, 40, std::nullopt, true},
      {"countdown", true, std::nullopt, WeeklyCountdown{"3h 25m", 0.02}, true},
  };
  for (const Case& c : cases) {
    Style style = styleWith(ThinkingAnimation::none);
    style.hidePercentage = c.hidePercentage;
    style.opacity = 0;  // the fill leaves the icon as it is
    style.countdownMode = CountdownMode::label;
    const auto strip =
        renderThinkingStrip(icon, style, c.used, true, Product::claude, 0, c.countdown, Surface::gallery);
    ASSERT_TRUE(strip) << c.name;
    // Any difference from the icon counts as foreground. That holds because nothing animates and
    // the fill has no opacity.
    EXPECT_EQ(cell(*strip, 0) != icon, c.drawn) << c.name;
  }
}

// Records what the strip asks of the water and hands back a flat blue frame.
struct RecordingWater {
  // A copy of the input for each frame, in the order rendered. The count doubles as the number of
  // frames that reached the water.
  std::vector<WaterFrameInput> frames;
  int lightSources = 0;
  // Not owned; when set, the source must outlive the render.
  std::stop_source* stopAfterThird = nullptr;

  StripWater water() {
    // The callbacks capture this, so the recorder must stay alive and in place for as long as the
    // returned StripWater is used.
    return {.frame =
                [this](const WaterFrameInput& input) {
                  frames.push_back(input);
                  // The stop arrives in the middle of the third frame, which is still finished;
                  // the renderer looks at the token when the fourth begins.
                  if (stopAfterThird && frames.size() == 3) stopAfterThird->request_stop();
                  return uniform(qRgb(0, 0, 255), input.rasterSide.value_or(256));
                },
            .lightSource =
                [this](const QImage& lit, const QImage&) {
                  ++lightSources;
                  // Hands the lit frame straight back, so a non-null submergedLight shows that
                  // this callback supplied it.
                  return lit;
                }};
  }
};

Style waterStyle() {
  Style style = styleWith(ThinkingAnimation::tracer);
  style.waterEnabled = true;
  // Keeps the foreground away, so the flat blue of the water isn't covered by text.
  style.hidePercentage = true;
  return style;
}

TEST(ThinkingStripRender, WaterModeDrawsEachFrameThroughTheWaterHandedIn) {
  struct Case {
    const char* name;
    std::optional<bool> remaining;
    std::optional<double> refraction;
    bool thinking;
    double level;
    double refractionUsed;
  };
  // Usage is 30 in each case: shown as used it gives level 0.3, as remaining 0.7. An unset
  // refraction falls back to 1. The idle case shows that the water goes on moving with no
  // animation to light it.
  const Case cases[] = {
      {"used, thinking", std::nullopt, std::nullopt, true, 0.3, 1},
      {"remaining, own refraction", true, 1.6, true, 0.7, 1.6},
      {"idle", std::nullopt, 0.5, false, 0.3, 0.5},
  };
  for (const Case& c : cases) {
    Style style = waterStyle();
    style.showsRemaining = c.remaining;
    style.waterRefraction = c.refraction;
    RecordingWater water;
    const auto strip = renderThinkingStrip(ringIcon(), style, 30, c.thinking, Product::claude, 0.2, std::nullopt,
                                           Surface::gallery, water.water());
    ASSERT_TRUE(strip) << c.name;
    ASSERT_EQ(water.frames.size(), 24u) << c.name;
    for (std::size_t k = 0; k < water.frames.size(); ++k) {
      const WaterFrameInput& in = water.frames[k];
      EXPECT_DOUBLE_EQ(in.level, c.level) << c.name;
      // Time follows the phase alone, so cell 12 of 24 is at 2π·0.5/1.45 = 2.167.
      EXPECT_DOUBLE_EQ(in.time, 2 * std::numbers::pi * (static_cast<double>(k) / 24) / 1.45) << c.name;
      EXPECT_DOUBLE_EQ(in.refraction, c.refractionUsed) << c.name;
      EXPECT_DOUBLE_EQ(in.slope, 0.2) << c.name;
      EXPECT_EQ(in.rasterSide, 144) << c.name;
      // Light under water is asked for while thinking and left null when idle; the count below
      // confirms one call for each of the 24 frames.
      EXPECT_EQ(in.submergedLight.isNull(), !c.thinking) << c.name;
    }
    EXPECT_EQ(water.lightSources, c.thinking ? 24 : 0) << c.name;
    // The water is drawn source-atop: blue over the icon's opaque pixels.
    EXPECT_EQ(cell(*strip, 5).pixel(70, 70), qRgb(0, 0, 255)) << c.name;
  }
}

// Only the continuous tracer lights the water, in its tint, blurred around the outlines.
TEST(ThinkingStripRender, TheContinuousTracerHandsTheWaterItsLight) {
  for (const auto& [animation, end] :
       {std::pair{ThinkingAnimation::continuous, false}, std::pair{ThinkingAnimation::continuous, true},
        std::pair{ThinkingAnimation::tracer, false}}) {
    Style style = waterStyle();
    style.thinkingAnimation = animation;
    style.thinkingTint = AnimationTint{1, 0.5, 0};
    // An end colour switches the tables to one tint per pixel and with that the blur to its
    // all-channel branch. As both ends are the same colour, the two branches must give the same
    // light within rounding.
    if (end) style.thinkingTint->end = GradientStop{1, 0.5, 0};  // the same colour as a gradient
    RecordingWater water;
    ASSERT_TRUE(renderThinkingStrip(ringIcon(), style, 40, true, Product::claude, 0, std::nullopt, Surface::gallery,
                                    water.water()));
    ASSERT_EQ(water.frames.size(), 24u);
    const QImage& light = water.frames[0].tracerLight;
    if (animation != ThinkingAnimation::continuous) {
      EXPECT_TRUE(light.isNull());
      continue;
    }
    ASSERT_FALSE(light.isNull()) << end;
    int lit = 0;
    for (int y = 0; y < light.height(); ++y) {
      for (int x = 0; x < light.width(); ++x) {
        const QRgb p = light.pixel(x, y);
        // Faint pixels are passed over, since truncating small values distorts the ratio between
        // colour and alpha.
        if (qAlpha(p) < 60) continue;
        ++lit;
        // The light is premultiplied, so with the tint (1, 0.5, 0) red equals alpha, green is half
        // of it and blue is absent. The margin of 2 allows for rounding in the blurs.
        EXPECT_NEAR(qRed(p), qAlpha(p), 2) << end;
        EXPECT_NEAR(qGreen(p), qAlpha(p) / 2.0, 2) << end;
        EXPECT_LE(qBlue(p), 1) << end;
      }
    }
    // Guards the loop above, which would pass without checking anything if the light were blank.
    EXPECT_GT(lit, 20) << end;
  }
}

TEST(ThinkingStripRender, NonFiniteUsageAndTiltCountAsNoneAndZero) {
  RecordingWater water;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A usage that isn't a number is dropped before water mode is decided, so the strip is still
  // made but without water.
  ASSERT_TRUE(renderThinkingStrip(ringIcon(), waterStyle(), nan, true, Product::claude, 0, std::nullopt,
                                  Surface::gallery, water.water()));
  EXPECT_TRUE(water.frames.empty()) << "no usage: no water mode";
  // Reuses the same recorder, which is still empty, so frames[0] comes from this second render.
  ASSERT_TRUE(renderThinkingStrip(ringIcon(), waterStyle(), 40, true, Product::claude,
                                  std::numeric_limits<double>::infinity(), std::nullopt, Surface::gallery,
                                  water.water()));
  ASSERT_FALSE(water.frames.empty());
  EXPECT_EQ(water.frames[0].slope, 0);
}

TEST(ThinkingStripRender, AStopRequestedDuringAFrameEndsTheRenderAtTheNext) {
  std::stop_source stop;
  RecordingWater water{.stopAfterThird = &stop};
  EXPECT_FALSE(renderThinkingStrip(ringIcon(), waterStyle(), 40, true, Product::claude, 0, std::nullopt,
                                   Surface::gallery, water.water(), stop.get_token()));
  // Cells 0, 1 and 2 reach the water; the render gives up before cell 3 and returns nothing, not a
  // partly filled sheet.
  EXPECT_EQ(water.frames.size(), 3u);
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

TEST(ThinkingStripRender, StartedStripsArriveOnTheMainThreadUnlessStopped) {
  QObject receiver;
  const StripRequest request{.base = ringIcon(),
                             .style = styleWith(ThinkingAnimation::radar),
                             .used = std::nullopt,
                             .thinking = true,
                             .product = Product::claude,
                             .surface = Surface::gallery};
  // The outer optional tells whether the callback ran and the inner one holds what it delivered,
  // so a failed render can be told from one that hasn't arrived.
  std::optional<std::optional<ThinkingStrip>> arrived;
  // The returned source is dropped; destroying a stop source doesn't request a stop, so the render
  // goes on.
  startThinkingStrip(&receiver, request, {}, [&](std::optional<ThinkingStrip> strip) {
    EXPECT_EQ(QThread::currentThread(), receiver.thread());
    arrived = std::move(strip);
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.has_value(); }, 20000));
  ASSERT_TRUE(*arrived);
  EXPECT_EQ((*arrived)->image.size(), QSize(720, 720));

  bool called = false;
  std::stop_source stop = startThinkingStrip(&receiver, request, {}, [&](auto) { called = true; });
  stop.request_stop();
  // Waiting for the pool and then processing events gives a wrongly queued callback its chance to
  // run before the check. The wait also keeps the captured local valid for the whole render.
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);

  std::optional<std::optional<ThinkingStrip>> none;
  // A default request has a null base, which skips the pool; the answer still comes through the
  // event loop and has to be waited for.
  startThinkingStrip(&receiver, StripRequest{}, {}, [&](const std::optional<ThinkingStrip>& strip) { none = strip; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return none.has_value(); }, 5000));
  EXPECT_FALSE(*none) << "no base, no strip";
}

}  // namespace
}  // namespace kd
