/*
 * Checks the drawn face by reading pixels back and comparing them with positions and colours
 * worked out by hand on the 100-unit grid. Helpers turn grid points into pixels, predict the
 * plate's shading and measure the extent of dark marks. Further tests cover the two things the
 * artwork remembers, its plates and the installed icon, by comparing stills with fresh drawings
 * and by counting loads. The last one lays out a sheet of faces to be judged by eye.
 */
#include "live/finder/render/FinderFaceArtwork.h"

#include "live/finder/records/FinderFace.h"
#include "platform/desktop/LinuxInstalledApps.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

namespace kd {
namespace {

using Eyes = FinderFace::Eyes;

// Has no installed icon. The tests that use it share its kept plates too, so a still here may
// start from a plate an earlier test drew.
const FinderFaceArtwork kArtwork;

// The colour `c` of a plate filled from the grid's y 9.3 (12 % toward white) to 90.7
// (9 % toward black), at grid row `y`.
QColor washed(const QColor& c, double y) {
  // Worked for a channel of 0.71: 0.745 at the top edge, 0.646 at the bottom, and half way
  // between, 0.695, at y 50.
  const double t = (y - 9.3) / 81.4;
  const auto channel = [t](double v) {
    const double top = v + (1 - v) * 0.12, bottom = v * 0.91;
    return top + (bottom - top) * t;
  };
  return QColor::fromRgbF(static_cast<float>(channel(c.redF())), static_cast<float>(channel(c.greenF())),
                          static_cast<float>(channel(c.blueF())));
}

// The pixel under grid point (x, y) of an image `scale` pixels per grid unit.
QColor at(const QImage& image, double x, double y) {
  // The cast cuts down to the pixel that contains the point: at 400 pixels, x 32.7 is pixel 130.
  const double scale = image.width() / 100.0;
  return image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
}

// Colours may be a few steps off from rounding in the gradient, but alpha must match, so a
// transparent pixel never passes for a dark one.
void expectNear(const QColor& actual, const QColor& expected, const std::string& what, int tolerance = 3) {
  EXPECT_NEAR(actual.red(), expected.red(), tolerance) << what;
  EXPECT_NEAR(actual.green(), expected.green(), tolerance) << what;
  EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << what;
  EXPECT_EQ(actual.alpha(), expected.alpha()) << what;
}

// The size, in grid units, of the ink (blue below half) inside the grid box of half-side
// `half` about (cx, cy).
QSizeF inkExtent(const QImage& image, double cx, double cy, double half = 9) {
  const double scale = image.width() / 100.0;
  // Starts as an inverted box, so the first dark pixel sets all four edges and `right` stays −1
  // when there is none.
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = static_cast<int>((cy - half) * scale); y < static_cast<int>((cy + half) * scale); ++y) {
    for (int x = static_cast<int>((cx - half) * scale); x < static_cast<int>((cx + half) * scale); ++x) {
      if (image.pixelColor(x, y).blue() >= 128) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  // Both edge pixels count, hence the + 1: columns 10 to 13 are four pixels wide.
  return {(right - left + 1) / scale, (bottom - top + 1) / scale};
}

QColor colorOf(const GradientStop& s) {
  return QColor::fromRgbF(static_cast<float>(s.red), static_cast<float>(s.green), static_cast<float>(s.blue));
}

// The eye centres of the default face in the neutral pose.
constexpr double kLeftEyeX = 49 - 16.3, kRightEyeX = 49 + 16.3, kEyeY = 38.6;

TEST(FinderFaceArtwork, PlateHalvesAndPadding) {
  const FinderFace face;
  const QColor left = colorOf(face.left), right = colorOf(face.right);
  // 100 pixels make one pixel per grid unit, so sample points read directly as grid coordinates.
  const QImage plain = kArtwork.still(face, 100);
  ASSERT_EQ(plain.size(), QSize(100, 100));
  EXPECT_EQ(plain.format(), QImage::Format_ARGB32_Premultiplied);
  expectNear(at(plain, 2, 2), QColor(0, 0, 0, 0), "a corner outside the plate");
  expectNear(at(plain, 97, 97), QColor(0, 0, 0, 0), "the far corner");
  for (const double y : {20.0, 50.0, 80.0}) {
    // A pixel is shaded at its centre, so the row drawn for y 20 has the colour of y 20.5.
    expectNear(at(plain, 20, y), washed(left, y + 0.5), "left half at y " + std::to_string(y));
    expectNear(at(plain, 75, y), washed(right, y + 0.5), "right half at y " + std::to_string(y));
  }
  // The same point is sampled again with padding below, where it falls beyond the shrunken right
  // half.
  expectNear(at(plain, 80, 50), washed(right, 50.5), "the right half reaches x 84 unpadded");

  FinderFace padded = face;
  padded.padding = 10;
  const QImage ring = kArtwork.still(padded, 100);
  // The expected ring is the left colour (0, 0.71, 1) times 1 − 10 / 55, about 0.818, before the
  // vertical shading is applied.
  const QColor darkened =
      QColor::fromRgbF(0, static_cast<float>(0.71 * (1 - 10.0 / 55)), static_cast<float>(1 - 10.0 / 55));
  // x 12 lies between the outer plate's edge at 9.3 and the inner plate's at 17.4; x 87 is in the
  // matching band on the right.
  expectNear(at(ring, 12, 50), washed(darkened, 50.5), "the ring, darkened by 10/55");
  expectNear(at(ring, 87, 50), washed(darkened, 50.5), "the ring on the right");
  // The face shrinks to 0.8 about the centre: the right half now ends at x 77.2, the
  // inner plate at 82.6.
  expectNear(at(ring, 80, 50), washed(left, (50.5 - 10) / 0.8), "the inner plate beside the right half");
  // Undoes the shrink to find the row in the face's own grid: (50.5 − 10) / 0.8 is about 50.6.
  expectNear(at(ring, 70, 50), washed(right, (50.5 - 10) / 0.8), "the shrunken right half");
}

TEST(FinderFaceArtwork, ClassicEyesShutIntoHorizontalStrokes) {
  FinderFace face;
  face.eyeSize = 1.5;
  // A stroke from −w to +w, 2.9 × eyeSize wide with round caps.
  const double width = 2.9 * 1.5;
  // The round caps add one stroke width to the length: open is 4.35 by 7.2 + 4.35 = 11.55, shut is
  // 6.9 + 4.35 = 11.25 by 4.35.
  const QSizeF open(width, 2 * 2.4 * 1.5 + width), shut(4.6 * 1.5 + width, width);
  const struct {
    const char* name;
    FinderPose pose;
    QSizeF left;
    QSizeF right;
  } cases[] = {
      {"open", {}, open, open},
      {"closed", {.closed = 1}, shut, shut},
      {"a wink shuts only the right-hand eye", {.wink = 1}, open, shut},
  };
  for (const auto& c : cases) {
    // At 400 pixels a grid unit is four pixels, so the tolerance of 0.6 allows a little over two
    // pixels of soft edge.
    const QImage image = kArtwork.still(face, 400, c.pose);
    const QSizeF left = inkExtent(image, kLeftEyeX, kEyeY), right = inkExtent(image, kRightEyeX, kEyeY);
    EXPECT_NEAR(left.width(), c.left.width(), 0.6) << c.name;
    EXPECT_NEAR(left.height(), c.left.height(), 0.6) << c.name;
    EXPECT_NEAR(right.width(), c.right.width(), 0.6) << c.name;
    EXPECT_NEAR(right.height(), c.right.height(), 0.6) << c.name;
  }
}

// A fully shut eye has an open height of 0, so what is measured here is the floor the drawing code
// puts under it, plus the outline for eyes that have a white.
TEST(FinderFaceArtwork, ShutEyesKeepTheirMinimumHalfHeights) {
  const struct {
    Eyes eyes;
    double height;  // of the ink, in grid units
  } cases[] = {
      {Eyes::bold, 2 * 0.85},
      {Eyes::glint, 2 * 0.85},
      {Eyes::round, 2 * 0.1 + 2.05},  // with its outline
      {Eyes::googly, 2 * 0.1 + 1.65},
  };
  for (const auto& c : cases) {
    FinderFace face;
    face.eyes = c.eyes;
    // Ten pixels per grid unit, because the bars are only about two units high and have to be told
    // apart to 0.25.
    const QImage image = kArtwork.still(face, 1000, {.closed = 1});
    EXPECT_NEAR(inkExtent(image, kLeftEyeX, kEyeY, 12).height(), c.height, 0.25) << static_cast<int>(c.eyes);
  }
}

TEST(FinderFaceArtwork, GooglyPupilsHangDownAndOutAndStayInside) {
  FinderFace face;
  face.eyes = Eyes::googly;
  const double rx = 7.6;
  const QImage resting = kArtwork.still(face, 400);
  // Resting: the pupil (radius 0.42 rx) hangs 0.52 × 0.48 rx below the centre.
  EXPECT_LT(at(resting, kLeftEyeX, kEyeY + 4.5).blue(), 128) << "the pupil's lower part";
  // The pupil's centre hangs about 1.9 units low with a radius of about 3.2, so it covers from 1.3
  // above the eye's centre to 5.1 below. The point 2.5 above is clear of it, and 4.5 below is
  // inside.
  EXPECT_GT(at(resting, kLeftEyeX, kEyeY - 2.5).blue(), 200) << "white above it";
  // A pointer far to the right pulls the pupil no further than 0.52 of the radius.
  const QImage far = kArtwork.still(face, 400, {.x = 1000});
  EXPECT_LT(at(far, kLeftEyeX + 0.52 * rx, kEyeY).blue(), 128) << "the pupil at its limit";
  // At the limit the pupil's near edge lies 0.52 − 0.42 = 0.1 of the radius right of the centre,
  // so 0.2 to the left must be white.
  EXPECT_GT(at(far, kLeftEyeX - 0.2 * rx, kEyeY).blue(), 200) << "white behind it";
}

TEST(FinderFaceArtwork, AmberEyesTakeTheEyeColour) {
  FinderFace face;
  face.eyes = Eyes::amber;
  const double rx = 6.6, h = 8.4;
  // The iris rests a little inward and down of the eye centre.
  const double cx = kRightEyeX - 0.09 * rx, cy = kEyeY + 0.08 * h;
  const QImage honey = kArtwork.still(face, 400);
  // The highlight ends 0.13 h above the iris centre, so the centre itself shows the bare pupil.
  expectNear(at(honey, cx, cy), QColor::fromRgbF(0.055f, 0.07f, 0.105f), "the ink pupil", 4);
  EXPECT_GT(at(honey, cx + 0.5 * rx, cy + 0.6 * h).red(), 150) << "the honey at the iris's foot";

  face.eyeColor = GradientStop{0.9, 0.1, 0.1};
  const QImage tinted = kArtwork.still(face, 400);
  const QColor red = colorOf(*face.eyeColor);
  expectNear(at(tinted, cx, cy), red, "the pupil", 4);
  // Half a half-width to the side is outside the pupil, which ends at 0.37, and still on the iris.
  // It must be the plain eye colour, as the tint leaves no gradient.
  expectNear(at(tinted, cx + 0.5 * rx, cy + 0.2 * h), red, "the iris", 4);
  expectNear(at(tinted, cx - 0.3 * rx, cy - 0.4 * h), Qt::white, "the highlight", 4);
}

TEST(FinderFaceArtwork, BackgroundAndInstalledArtwork) {
  QImage background(64, 64, QImage::Format_ARGB32_Premultiplied);
  background.fill(Qt::green);
  QImage icon(512, 512, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::yellow);
  const FinderFaceArtwork artwork(icon);

  FinderFace face;
  // The 64-pixel background is stretched over the whole 100-pixel still, including the corner at
  // (2, 2) that a plate would leave transparent.
  const QImage over = artwork.still(face, 100, {}, background);
  for (const QPointF p : {QPointF(2, 2), QPointF(20, 50), QPointF(75, 50)}) {
    expectNear(at(over, p.x(), p.y()), Qt::green, "no plate or profile over the background");
  }
  EXPECT_LT(at(over, kLeftEyeX, kEyeY).blue(), 128) << "the eyes are drawn over it";

  face.usesInstalledArtwork = true;
  // Asked for 100 pixels with shut eyes, yet the background must come back as it is: 64 pixels
  // wide and without features.
  EXPECT_EQ(artwork.still(face, 100, {.closed = 1}, background), background);
  const QImage installed = artwork.still(face, 128, {.closed = 1});
  EXPECT_EQ(installed.size(), QSize(128, 128));
  expectNear(at(installed, 50, 50), Qt::yellow, "the installed icon");
  EXPECT_TRUE(kArtwork.still(face, 128).isNull()) << "no installed icon, no picture";
}

// Stills keep the plate between poses; each must still be exactly the face drawn afresh,
// so every field the plate depends on must make a new one.
TEST(FinderFaceArtwork, StillsAreTheFaceDrawnAfreshWhateverCameBefore) {
  QImage background(64, 64, QImage::Format_ARGB32_Premultiplied);
  background.fill(Qt::darkGreen);
  // Applies one change to a default face, so each such row differs from the default in the named
  // field or fields alone.
  const auto with = [](auto change) {
    FinderFace face;
    change(face);
    return face;
  };
  // The order matters. The second row reuses the plate of the first, and the rows that change a
  // plate field must each miss. By the amber row the default plate has been pushed out of the four
  // slots and is drawn again, and the last row then finds it.
  const struct {
    const char* name;
    FinderFace face;
    FinderPose pose;
    QImage background;
  } rows[] = {
      {"the default face", {}, {}, {}},
      {"in another pose", {}, {.x = 0.7, .y = -0.3, .lift = 1.5, .tilt = 0.08, .wink = 1}, {}},
      {"another left colour",
       with([](FinderFace& f) {
         f.left = {0.9, 0.2, 0.1};
       }),
       {},
       {}},
      {"another right colour",
       with([](FinderFace& f) {
         f.right = {0.2, 0.9, 0.1};
       }),
       {},
       {}},
      {"padding", with([](FinderFace& f) { f.padding = 10; }), {.x = 0.7}, {}},
      {"another nose", with([](FinderFace& f) { f.setNose(FinderFace::Nose::block); }), {}, {}},
      {"a longer nose", with([](FinderFace& f) { f.noseLength = 1.6; }), {}, {}},
      {"a wider nose", with([](FinderFace& f) { f.noseWidth = 1.6; }), {}, {}},
      {"over a background", {}, {.closed = 1}, background},
      {"amber eyes and a grin",
       with([](FinderFace& f) {
         f.eyes = FinderFace::Eyes::amber;
         f.mouth = FinderFace::Mouth::grin;
       }),
       {.concentrating = true},
       {}},
      {"the default face again", {}, {}, {}},
  };
  const FinderFaceArtwork artwork;
  // The faces repeat at a second size, so a plate kept for 100 pixels must not be served at 256.
  for (const int side : {100, 256}) {
    for (const auto& row : rows) {
      QImage fresh(side, side, QImage::Format_ARGB32_Premultiplied);
      // Transparent to begin with, like the kept plates, so the pixels outside the plate compare
      // equal.
      fresh.fill(Qt::transparent);
      {
        QPainter painter(&fresh);
        drawFinderFace(painter, QRectF(0, 0, side, side), row.face, row.pose, row.background);
      }
      // Demands equality to the pixel, which holds only while `still` and `drawFinderFace` issue
      // the same painting steps in the same order.
      EXPECT_EQ(artwork.still(row.face, side, row.pose, row.background), fresh) << row.name << " at " << side;
    }
  }
}

// The installed icon is read when a face first needs it, once, however many threads
// draw at that moment, and copies of the artwork share it.
TEST(FinderFaceArtwork, ReadsTheInstalledIconOnceOnFirstUse) {
  // Atomic because the loader runs on whichever painting thread gets there first.
  std::atomic<int> reads = 0;
  const FinderFaceArtwork artwork([&reads] {
    ++reads;
    QImage icon(512, 512, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::yellow);
    return icon;
  });
  EXPECT_FALSE(artwork.still(FinderFace{}, 64).isNull());
  EXPECT_EQ(reads, 0) << "a drawn face needs no icon";

  std::vector<std::thread> painters;
  painters.reserve(8);
  std::atomic<int> yellow = 0;
  for (int i = 0; i < 8; ++i) {
    painters.emplace_back([&] {
      // A single colour stays exact when scaled from 512 to 64 pixels, so the comparison needs no
      // tolerance.
      if (artwork.still(FinderFace::original, 64).pixelColor(32, 32) == QColor(Qt::yellow)) ++yellow;
    });
  }
  // Joined before `yellow` is read, and before the locals the threads refer to go away.
  for (std::thread& painter : painters) painter.join();
  EXPECT_EQ(yellow, 8);
  // Copied after the load. A copy with an icon state of its own would call the loader again and
  // raise the count to 2.
  const FinderFaceArtwork copy = artwork;
  EXPECT_FALSE(copy.still(FinderFace::original, 32).isNull());
  EXPECT_EQ(reads, 1);
}

// On Linux the Finder is a bundle a test installs under the system root, with an icon
// of its own; it is looked for only when first needed.
TEST(FinderFaceArtwork, TheInstalledIconIsTheFinderBundlesIcon) {
  testing::TestFolder folder;
  const platform::SystemPlaces places = platform::SystemPlaces::inside(folder.path());
  const platform::LinuxInstalledApps apps(places);
  // Made before the bundle exists in the folder, so an artwork that looked for its icon right away
  // would find none.
  const FinderFaceArtwork artwork = FinderFaceArtwork::installed(apps, places);

  QImage icon(64, 64, QImage::Format_ARGB32);
  icon.fill(Qt::magenta);
  // The picture is encoded in memory, since the folder helper writes bytes.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  icon.save(&buffer, "PNG");
  const std::string bundle = "System/Library/CoreServices/Finder.app/Contents/";
  folder.write(bundle + "MacOS/Finder", "#!/bin/sh\n");
  folder.write(bundle + "Resources/Finder.png", png);
  // The property list ties the bundle together: it names the executable and the icon file written
  // above.
  folder.write(bundle + "Info.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.apple.finder</string>"
               "<key>CFBundleExecutable</key><string>Finder</string>"
               "<key>CFBundleIconFile</key><string>Finder.png</string></dict></plist>");
  // The first use, and so the moment the icon is looked up; the 64-pixel picture must still come
  // out at the 128 asked for.
  const QImage still = artwork.still(FinderFace::original, 128);
  ASSERT_EQ(still.size(), QSize(128, 128));
  expectNear(at(still, 50, 50), Qt::magenta, "the Finder's own icon");
}

// Every eye, nose and mouth, open, shut and concentrating, for a person to look at.
TEST(FinderFaceArtwork, ContactSheet) {
  constexpr int kCell = 128, kColumns = 8;
  std::vector<std::pair<FinderFace, FinderPose>> cells;
  for (const auto& eyes : kFinderEyesCases) {
    FinderFace face;
    face.eyes = eyes.value;
    cells.emplace_back(face, FinderPose{.x = 0.4, .y = 0.2});
  }
  for (const auto& eyes : kFinderEyesCases) {
    FinderFace face;
    face.eyes = eyes.value;
    cells.emplace_back(face, FinderPose{.x = -0.24, .y = 0.48, .concentrating = true});
  }
  for (const auto& nose : kFinderNoseCases) {
    FinderFace face;
    face.setNose(nose.value);
    cells.emplace_back(face, FinderPose{});
  }
  // One kind from each way of drawing an eye: a stroke, a filled shape, and a white with an
  // outline.
  for (const auto& eyes : {Eyes::classic, Eyes::bold, Eyes::round}) {
    FinderFace face;
    face.eyes = eyes;
    cells.emplace_back(face, FinderPose{.wink = 1});
  }
  for (const auto& mouth : kFinderMouthCases) {
    FinderFace face;
    face.mouth = mouth.value;
    cells.emplace_back(face, FinderPose{.lift = 1.5, .tilt = 0.08});
  }
  // The last two cells combine several settings in one padded face, first open with the default
  // eye colours, then half shut and tinted.
  FinderFace dearest;
  dearest.eyes = Eyes::amber;
  dearest.mouth = FinderFace::Mouth::grin;
  dearest.setNose(FinderFace::Nose::block);
  dearest.padding = 6;
  cells.emplace_back(dearest, FinderPose{});
  dearest.eyeColor = GradientStop{0.2, 0.5, 0.3};
  cells.emplace_back(dearest, FinderPose{.closed = 0.5});

  // Rounds up so that a partly filled row gets its space: 9 cells need (9 + 7) / 8 = 2 rows.
  const int rows = static_cast<int>((cells.size() + kColumns - 1) / kColumns);
  QImage sheet(kColumns * kCell, rows * kCell, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(200, 200, 200));
  QPainter painter(&sheet);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const QImage still = kArtwork.still(cells[i].first, kCell, cells[i].second);
    ASSERT_FALSE(still.isNull());
    // Fills row by row: cell 9 goes to column 1 of row 1, at pixel (128, 128).
    painter.drawImage(static_cast<int>(i % kColumns) * kCell, static_cast<int>(i / kColumns) * kCell, still);
  }
  // Painting has to be finished before the sheet is saved.
  painter.end();
  // Creates the folder when it is absent, as `save` does not create one.
  QDir().mkpath(KD_TEST_ARTIFACTS);
  EXPECT_TRUE(sheet.save(QStringLiteral(KD_TEST_ARTIFACTS "/finder-face-contact-sheet.png")));
}

}  // namespace
}  // namespace kd
