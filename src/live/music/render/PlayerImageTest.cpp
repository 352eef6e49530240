/*
 * Checks rendered frames by reading single pixels or comparing whole images, and checks the time
 * label's text and plate without drawing a frame. The helpers build the inputs: a cover in two
 * colours, default options with another template, and a paused track whose snapshot is taken at
 * the same instant as the frame. Pixels are read through a helper that turns points of the y-up
 * canvas into image rows. Each test builds its own inputs, so their order does not matter.
 */
#include "live/music/render/PlayerImage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <chrono>

namespace kd {
namespace {

using namespace std::chrono_literals;

// Snapshot and frame share this instant, so no time passes between them and the elapsed time is
// exactly the position a test hands in.
const PlayerSnapshot::Clock::time_point kNow = PlayerSnapshot::Clock::time_point(1000s);

PlayerSnapshot track(double position, double duration, bool playing = false) {
  return PlayerSnapshot{"Song", "Band", position, duration, playing, kNow};
}

// Two halves, so a turn of the image shows as which colour lies where.
QImage halves(QColor left, QColor right, int width = 200, int height = 200) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.fillRect(0, 0, width / 2, height, left);
  // The right half takes what the left one leaves, so an odd width has no unpainted column: 201
  // splits into 100 and 101.
  p.fillRect(width / 2, 0, width - width / 2, height, right);
  return image;
}

// The pixel under a point of the y-up canvas of a 256-pixel frame.
QColor at(const QImage& frame, double x, double y) { return frame.pixelColor(int(x), int(256 - y)); }

// Compares each channel on its own and ignores alpha, so a test that needs an opaque pixel has to
// check that separately.
bool near(QColor c, int r, int g, int b, int tolerance = 3) {
  return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
         std::abs(c.blue() - b) <= tolerance;
}

PlayerOptions withTemplate(CoverTemplate t) {
  PlayerOptions options;
  options.template_ = t;
  return options;
}

TEST(PlayerImage, VinylRecordPeeksOutOfTheSleeve) {
  const QImage frame =
      playerImage(halves(Qt::red, Qt::blue), withTemplate(CoverTemplate::vinyl), track(0, 60), kNow, false);
  const QColor record = at(frame, 235.5, 124.5);
  EXPECT_EQ(record.alpha(), 255);
  EXPECT_TRUE(near(record, 24, 24, 24)) << record.name().toStdString();
}

TEST(PlayerImage, CornerStaysClearForEveryTemplate) {
  // Every template side by side, kept to be looked at.
  QImage sheet(256 * 6, 256, QImage::Format_ARGB32_Premultiplied);
  // An opaque backdrop makes the transparent parts of each frame visible on the sheet.
  sheet.fill(QColor(90, 110, 140));
  QPainter sheetPainter(&sheet);
  int column = 0;
  for (const auto& [t, label] : kCoverTemplateCases) {
    PlayerOptions options = withTemplate(t);
    options.progressStyle = ProgressStyle::both;
    options.clock = PlayerTime::remaining;
    options.setTimeInk({AnimationTint{1, 0.8, 0, GradientStop{0.2, 0.9, 1}, GradientDirection::across}, 1, {}});
    const QImage frame = playerImage(halves(Qt::red, Qt::blue), options, track(20, 60), kNow, false);
    // With y pointing up, (10, 10) is near the lower left corner, in image row 246. Only this
    // pixel decides the test; the sheet is not compared with anything.
    EXPECT_EQ(at(frame, 10, 10).alpha(), 0) << label;
    sheetPainter.drawImage(QPoint(256 * column++, 0), frame);
  }
  // The painter must let go of the sheet before the image is saved.
  sheetPainter.end();
  QDir().mkpath(KD_TEST_ARTIFACTS);
  sheet.save(QStringLiteral(KD_TEST_ARTIFACTS "/player-templates.png"));
}

TEST(PlayerImage, RecordTurnsWithTrackTimeUnlessMotionIsReduced) {
  const QImage cover = halves(Qt::red, Qt::blue);
  const PlayerOptions options = withTemplate(CoverTemplate::turntable);
  struct Case {
    double elapsed;
    bool reduceMotion;
    QColor expected;
  };
  // The sampled point lies 28 units left of the centre, where the red half starts out. Blue after
  // 6 seconds and red again after 12 fits one turn in 12 seconds; under Reduce Motion the 6-second
  // frame still shows red.
  const Case cases[] = {{0, false, Qt::red}, {6, false, Qt::blue}, {6, true, Qt::red}, {12, false, Qt::red}};
  for (const Case& c : cases) {
    const QImage frame = playerImage(cover, options, track(c.elapsed, 60), kNow, c.reduceMotion);
    EXPECT_TRUE(near(at(frame, 100, 128), c.expected.red(), c.expected.green(), c.expected.blue(), 10))
        << c.elapsed << " " << c.reduceMotion;
  }
}

// The sheen is brightest at 0.45 rad counterclockwise from the right, darkest a quarter turn on.
TEST(PlayerImage, RecordSheenRunsCounterclockwise) {
  const QImage frame =
      playerImage(halves(Qt::red, Qt::blue), withTemplate(CoverTemplate::turntable), track(0, 60), kNow, true);
  // Samples a circle of radius 83 around the centre. The last angle, 2.02 rad, is on the side of
  // the cover's red half, so a red value below 30 there also means that the circle lies outside
  // the cover.
  const auto sample = [&](double angle) {
    return at(frame, 128 + 83 * std::cos(angle), 128 + 83 * std::sin(angle)).red();
  };
  EXPECT_GT(sample(0.45), 50);
  // The mirror image of the bright angle: a sheen running clockwise would be bright here instead.
  EXPECT_LT(sample(-0.45), 30);
  EXPECT_LT(sample(0.45 + 1.57), 30);
}

TEST(PlayerImage, PrismShowsNoCover) {
  const PlayerOptions options = withTemplate(CoverTemplate::prism);
  // Only the covers differ, so equal images mean that nothing of the cover reaches the frame.
  EXPECT_EQ(playerImage(halves(Qt::red, Qt::red), options, track(3, 60), kNow, false),
            playerImage(halves(Qt::blue, Qt::green), options, track(3, 60), kNow, false));
}

TEST(PlayerImage, NoDurationDrawsNeitherProgressNorTime) {
  const QImage cover = halves(Qt::red, Qt::blue);
  PlayerOptions everything;
  everything.progressStyle = ProgressStyle::both;
  everything.clock = PlayerTime::elapsed;
  PlayerOptions nothing;
  nothing.progressStyle = ProgressStyle::hidden;
  // NaN is a case of its own because it compares false with everything: a check written as
  // "duration <= 0" would let it through.
  for (const double duration : {0.0, -1.0, std::nan("")}) {
    EXPECT_EQ(playerImage(cover, everything, track(10, duration), kNow, false),
              playerImage(cover, nothing, track(10, duration), kNow, false))
        << duration;
  }
}

TEST(PlayerImage, EdgeRingGrowsClockwiseFromTheTop) {
  PlayerOptions options;
  options.progressStyle = ProgressStyle::edge;
  options.setTrackInk({AnimationTint{1, 0, 0}, 1, std::nullopt});
  options.setProgressInk({AnimationTint{0, 0, 1}, 1, std::nullopt});
  // A white cover matches neither ink, so a point that missed the ring would fail as blue and as
  // red.
  const QImage cover = halves(Qt::white, Qt::white);
  // The ring of "Album cover" runs 4 units inside the cover's edge.
  const QPointF top(150, 228), right(228, 128), left(28, 128);
  struct Case {
    double elapsed;
    bool topBlue, rightBlue, leftBlue;
  };
  // 24 of 60 seconds is 40% of the ring: past the right side at about a quarter, short of the left
  // side at about three quarters. The top point sits just right of the middle, so it is among the
  // first to turn blue.
  const Case cases[] = {{0, false, false, false}, {24, true, true, false}, {60, true, true, true}};
  for (const Case& c : cases) {
    const QImage frame = playerImage(cover, options, track(c.elapsed, 60), kNow, false);
    for (const auto& [point, blue] : {std::pair{top, c.topBlue}, {right, c.rightBlue}, {left, c.leftBlue}}) {
      const QColor pixel = at(frame, point.x(), point.y());
      EXPECT_TRUE(blue ? near(pixel, 0, 0, 255, 10) : near(pixel, 255, 0, 0, 10))
          << c.elapsed << " at " << point.x() << "," << point.y() << " " << pixel.name().toStdString();
    }
  }
}

TEST(PlayerImage, WideCoverShowsItsCentredSquare) {
  QImage cover(300, 200, QImage::Format_ARGB32_Premultiplied);
  cover.fill(Qt::red);
  // The temporary painter ends with this statement, before the cover is used. It leaves a red
  // strip 50 pixels wide on either side of the green square.
  QPainter(&cover).fillRect(50, 0, 200, 200, Qt::green);
  PlayerOptions options;
  options.progressStyle = ProgressStyle::hidden;
  const QImage frame = playerImage(cover, options, track(0, 60), kNow, false);
  // If the whole width were squeezed into the 208-unit cover, each strip would take about 35
  // units, and the points at 30 and 226 would be red.
  for (const double x : {30.0, 128.0, 226.0}) EXPECT_TRUE(near(at(frame, x, 128), 0, 255, 0, 10)) << x;
}

TEST(PlayerTimeText, ShowsMinutesAndSeconds) {
  struct Case {
    PlayerTime mode;
    double elapsed, duration;
    std::optional<QString> text;
  };
  // Time left rounds up and time played rounds down: 200.2 left is 201 seconds, or 3:21, while
  // 59.9 played is 0:59. Minutes run on past an hour, and a position beyond the end leaves zero,
  // not a negative time.
  const Case cases[] = {
      {PlayerTime::remaining, 0, 200.2, QStringLiteral("\u22123:21")},
      {PlayerTime::elapsed, 59.9, 200, QStringLiteral("0:59")},
      {PlayerTime::elapsed, 3725, 4000, QStringLiteral("62:05")},
      {PlayerTime::remaining, 300, 200, QStringLiteral("\u22120:00")},
      {PlayerTime::hidden, 10, 200, std::nullopt},
      {PlayerTime::elapsed, 10, 0, std::nullopt},
      {PlayerTime::remaining, 0, 1e300, std::nullopt},
      {PlayerTime::remaining, 0, INFINITY, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(playerTimeText(c.mode, c.elapsed, c.duration), c.text) << c.elapsed << " " << c.duration;
  }
}

TEST(PlayerLabelLayout, PlateSitsInItsCornerAboveTheBar) {
  struct Case {
    ProgressStyle style;
    PlayerTimeCorner corner;
    double bottom;  // of the plate; NAN: at the area's top
    double side;    // x of the plate's left edge; NAN: flush with the area's right
  };
  // The cover spans 24 to 232. Without a bar the plate keeps 11 units from its edges, hence 35 at
  // the lower left and 221 at the upper right.
  const Case cases[] = {
      // The bar's top at 24 + 16 + 4; the plate 4 above it, at the bar's inset.
      {ProgressStyle::bar, PlayerTimeCorner::lowerLeft, 48, 36},
      {ProgressStyle::edge, PlayerTimeCorner::lowerLeft, 35, 35},
      {ProgressStyle::edge, PlayerTimeCorner::upperRight, NAN, NAN},
  };
  for (const Case& c : cases) {
    PlayerOptions options;
    options.progressStyle = c.style;
    options.clock = PlayerTime::elapsed;
    options.clockCorner = c.corner;
    const auto layout = playerLabelLayout(options, 30, 100);
    ASSERT_TRUE(layout);
    const QRectF& plate = layout->plate;
    if (std::isnan(c.bottom)) {
      // In y-up units the rectangle's y is its lower edge, so y plus height is the top.
      EXPECT_DOUBLE_EQ(plate.y() + plate.height(), 232 - 11);
    } else {
      EXPECT_DOUBLE_EQ(plate.y(), c.bottom);
    }
    if (std::isnan(c.side)) {
      EXPECT_DOUBLE_EQ(plate.x() + plate.width(), 232 - 11);
    } else {
      EXPECT_DOUBLE_EQ(plate.x(), c.side);
    }
  }
}

TEST(PlayerLabelLayout, LabelTooWideShrinksToFillItsArea) {
  PlayerOptions options = withTemplate(CoverTemplate::turntable);
  options.clock = PlayerTime::remaining;
  options.clockSize = 60;
  // 5000 seconds left reads as 83:20 with a minus sign, too wide for the area at size 60.
  const auto layout = playerLabelLayout(options, 0, 5000);
  ASSERT_TRUE(layout);
  EXPECT_LT(layout->fontSize, 60);
  // The area is the cover inset by 39 on each side: 130 units wide.
  EXPECT_NEAR(layout->plate.width(), 130, 3);
}

}  // namespace
}  // namespace kd
