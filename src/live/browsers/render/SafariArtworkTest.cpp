/*
 * Checks the compass pictures by rendering them and reading pixels back. A test fills in a
 * SafariCompass, passes it to plate or pointer, and calls the layer it gets with a side in pixels
 * to obtain a QImage. Points are named in canvas units with y up, and `at` maps them to image
 * rows, which run down. Where a gauge or a cached result must make no difference, whole images or
 * byte arrays are compared instead. The last test writes a sheet of looks to disk for viewing.
 */
#include "live/browsers/render/SafariArtwork.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace kd::safari {
namespace {

constexpr int kSide = 512;

// The pixel under a canvas point (y up) of a kSide raster.
QRgb at(const QImage& image, double x, double y) {
  // In a 512-pixel raster the canvas point (256, 316) is read at column 256, row 196. Keep y above
  // 0: y = 0 would map to the row just past the image.
  const double scale = image.width() / kCanvas;
  return image.pixel(static_cast<int>(x * scale), static_cast<int>((kCanvas - y) * scale));
}
// The canvas point `distance` from the centre, `degrees` counter-clockwise from the top.
QPointF polar(double distance, double degrees) {
  // Adding 90 moves zero from the positive x axis to the top, and with y up a growing angle turns
  // left. So polar(120, 0) is (256, 376) and polar(132, 45) is about (163, 349).
  const double radians = (degrees + 90) * std::numbers::pi / 180;
  return QPointF(256 + distance * std::cos(radians), 256 + distance * std::sin(radians));
}
bool whitish(QRgb pixel) { return qRed(pixel) > 170 && qGreen(pixel) > 170 && qBlue(pixel) > 170; }
// Full opacity is part of the test, so a translucent blue does not count as dial.
bool bluish(QRgb pixel) { return qBlue(pixel) > 150 && qRed(pixel) < 80 && qAlpha(pixel) == 255; }

TEST(SafariArtwork, PipsAreClampedAndEveryQuarterIsLarge) {
  struct Case {
    std::int64_t asked;
    int count;
    std::vector<int> large;
  };
  // The expected large pips are the multiples of count / 4 in whole numbers. Ten pips give a step
  // of 2, hence 0, 2, 4, 6, 8; six give a step of 1, so all are large; 100 is clamped to 64, with
  // a step of 16.
  for (const Case& c :
       {Case{0, 4, {0, 1, 2, 3}}, Case{2, 4, {0, 1, 2, 3}}, Case{4, 4, {0, 1, 2, 3}}, Case{6, 6, {0, 1, 2, 3, 4, 5}},
        Case{10, 10, {0, 2, 4, 6, 8}}, Case{100, 64, {0, 16, 32, 48}}}) {
    const std::vector<Pip> pips = pipsFor(c.asked);
    ASSERT_EQ(static_cast<int>(pips.size()), c.count) << c.asked;
    std::vector<int> large;
    for (int i = 0; i < c.count; ++i) {
      if (pips[i].large) large.push_back(i);
      // A large pip reaches further in, to 98 from the centre, while a small one stops at 122. The
      // pixel probes of the procedural plate rely on these two distances.
      EXPECT_EQ(pips[i].tip, pips[i].large ? 98 : 122);
      EXPECT_LE(pips[i].halfWidth, 22);
    }
    EXPECT_EQ(large, c.large) << c.asked;
    // The last pip stops one step short of a full turn, so it never doubles pip 0: with 64 pips it
    // stands at 354.375 degrees.
    EXPECT_DOUBLE_EQ(pips.back().degrees, 360.0 * (c.count - 1) / c.count);
  }
}

TEST(SafariArtwork, GrainIsTheFixedSequence) {
  const QImage& noise = grain();
  ASSERT_EQ(noise.size(), QSize(128, 128));
  // Four bytes for each of 128 pixels means rows without padding.
  ASSERT_EQ(noise.bytesPerLine(), 512);
  std::uint32_t state = 1701;
  for (int y = 0; y < 128; ++y) {
    const uchar* row = noise.constScanLine(y);
    for (int x = 0; x < 128; ++x) {
      // The generator steps before each use, runs along the rows from the top, and relies on
      // 32-bit unsigned wraparound. Only the top byte becomes the grey: the first step from 1701
      // gives 3845261248, whose top byte is 229. Changing the seed, a constant or the scan order
      // changes the whole pattern.
      state = state * 1664525U + 1013904223U;
      const uchar grey = static_cast<uchar>(state >> 24);
      const uchar* pixel = row + static_cast<std::ptrdiff_t>(4) * x;
      ASSERT_TRUE(pixel[0] == grey && pixel[1] == grey && pixel[2] == grey && pixel[3] == 255) << x << "," << y;
    }
  }
}

TEST(SafariArtwork, ProceduralPlateAtNamedPoints) {
  SafariCompass compass;  // Juice: ocean dial, 8 pips (every other one large), progress ring
  const QImage plain = plate(compass, std::nullopt, false)(kSide);
  const QImage half = plate(compass, 0.5, false)(kSide);
  // At 60 from the centre the probe is well inside the large pips' tips at 98, so it sees bare
  // dial.
  EXPECT_TRUE(bluish(at(plain, 256, 256 + 60))) << std::hex << at(plain, 256, 316);
  EXPECT_TRUE(whitish(at(plain, polar(120, 0).x(), polar(120, 0).y())));        // large pip 0
  EXPECT_TRUE(whitish(at(plain, polar(132, 45).x(), polar(132, 45).y())));      // small pip 1
  EXPECT_TRUE(bluish(at(plain, polar(110, 45).x(), polar(110, 45).y())));       // inside the small pip's tip
  // With 8 pips spaced 45 degrees apart, 22.5 lies midway between two of them, so no pip can
  // supply the white here.
  EXPECT_TRUE(whitish(at(plain, polar(142, 22.5).x(), polar(142, 22.5).y())));  // marks ring
  // The ring at one half runs clockwise from the top: the right half only.
  const QRgb right = at(half, 256 + 161, 256);
  // This point is a quarter turn clockwise from the top, inside a gauge of one half. Its mirror
  // image on the left is at three quarters, beyond the gauge's end, and so must match the plain
  // plate exactly.
  EXPECT_TRUE(qAbs(qRed(right) - 184) < 12 && qAbs(qBlue(right) - 184) < 12) << std::hex << right;
  EXPECT_EQ(at(half, 256 - 161, 256), at(plain, 256 - 161, 256));
}

TEST(SafariArtwork, GaugesShowOnlyWhereTheyShould) {
  using Download = SafariCompass::Download;
  SafariCompass rim;
  EXPECT_EQ(plate(rim, 0.0, false)(128), plate(rim, std::nullopt, false)(128));
  // A progress that is not a number must draw nothing, just like zero or no download.
  EXPECT_EQ(plate(rim, std::nan(""), false)(128), plate(rim, std::nullopt, false)(128));

  // A rising fill at 0 still shows its surface line along the bottom of the dial.
  SafariCompass fill;
  fill.download = Download::fill;
  const QImage empty = plate(fill, 0.0, false)(kSide);
  const QImage none = plate(fill, std::nullopt, false)(kSide);
  EXPECT_NE(empty, none);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (empty.pixel(x, y) != none.pixel(x, y)) {
        // Image rows count downwards, so this confines every changed pixel to the rows below 432,
        // the bottom of the picture.
        ASSERT_GT(y, kSide - 80 * kSide / 512) << x << "," << y;
      }
    }
  }

  for (const SafariArchive set : {SafariArchive::classic, SafariArchive::gps, SafariArchive::earth}) {
    for (const Download download : {Download::rim, Download::fill, Download::liquid, Download::off}) {
      SafariCompass compass;
      compass.archive = set;
      compass.download = download;
      const QImage bare = plate(compass, std::nullopt, false)(128);
      EXPECT_EQ(plate(compass, 0.0, false)(128), bare);
      // On these artwork sets liquid shows no gauge, just like off. Progress 0 leaves the plate
      // bare for all four kinds, unlike the procedural fill above.
      const bool shows = download == Download::rim || download == Download::fill;
      EXPECT_EQ(plate(compass, 0.6, false)(128) != bare, shows) << static_cast<int>(download);
    }
  }
}

TEST(SafariArtwork, NeedleTintsFollowTheNeedleKind) {
  const GradientStop green{0, 1, 0};
  // The juice needle: only the upper-right half takes the hue.
  SafariCompass juice;
  const QImage plainJuice = pointer(juice)(kSide);
  juice.needleTint = green;
  const QImage tintedJuice = pointer(juice)(kSide);
  EXPECT_EQ(at(tintedJuice, 180, 180), at(plainJuice, 180, 180));
  const QRgb upper = at(tintedJuice, 320, 320);
  EXPECT_GT(qGreen(upper), qRed(upper)) << std::hex << upper;
  EXPECT_EQ(qAlpha(upper), qAlpha(at(plainJuice, 320, 320)));

  // A machined needle: the point polygon only.
  SafariCompass lancet;
  lancet.needle = SafariCompass::Needle::lancet;
  lancet.needleTint = GradientStop{1, 0, 0};
  const QImage red = pointer(lancet)(kSide);
  lancet.needleTint = GradientStop{0, 0, 1};
  const QImage blue = pointer(lancet)(kSide);
  // At rest the needle points to the upper right, so (316, 316) is on its point and (196, 196) on
  // its tail. Two tints are compared: the point must follow each, and the tail must be identical
  // under both.
  const QPointF point = QPointF(256, 256) + QPointF(1, 1) * 60;
  const QPointF tail = QPointF(256, 256) - QPointF(1, 1) * 60;
  EXPECT_GT(qRed(at(red, point.x(), point.y())), qBlue(at(red, point.x(), point.y())));
  EXPECT_GT(qBlue(at(blue, point.x(), point.y())), qRed(at(blue, point.x(), point.y())));
  EXPECT_EQ(at(red, tail.x(), tail.y()), at(blue, tail.x(), tail.y()));

  // A set needle: the whole of it.
  SafariCompass classic;
  classic.archive = SafariArchive::classic;
  const QImage plainSet = pointer(classic)(kSide);
  classic.needleTint = green;
  const QImage tintedSet = pointer(classic)(kSide);
  // The probes are measured from the set's own spindle, not from the canvas centre.
  const QPointF pin = spindle(SafariArchive::classic);
  for (const double dy : {100.0, -100.0}) {
    const QRgb before = at(plainSet, pin.x(), pin.y() + dy);
    const QRgb after = at(tintedSet, pin.x(), pin.y() + dy);
    // Both probes must hit solid needle, or the green comparison below would say nothing about the
    // tint.
    ASSERT_EQ(qAlpha(before), 255) << dy;
    EXPECT_GT(qGreen(after), qGreen(before)) << dy;
  }
}

TEST(SafariArtwork, ShadowsAreCastExceptByGpsAndSystemNeedles) {
  struct Case {
    std::optional<SafariArchive> archive;
    std::optional<SafariArchive> needleFrom;
    std::optional<bool> system;
    bool casts;
  };
  for (const Case& c : {Case{{}, {}, {}, true}, Case{SafariArchive::classic, {}, {}, true},
                        Case{SafariArchive::gps, {}, {}, false}, Case{{}, {}, true, false},
                        // A GPS needle cannot be lent, so a Classic keeps its own and its shadow.
                        Case{SafariArchive::classic, SafariArchive::gps, {}, true}}) {
    SafariCompass compass;
    compass.archive = c.archive;
    compass.archiveNeedle = c.needleFrom;
    compass.systemArtwork = c.system;
    EXPECT_EQ(castsShadow(compass), c.casts);
  }

  // Down and right of the needle's tip, only a shadow can darken the empty canvas.
  SafariCompass lancet;
  lancet.needle = SafariCompass::Needle::lancet;
  const QImage needle = pointer(lancet)(kSide);
  for (const bool shadowed : {false, true}) {
    QImage canvas = blankRaster(kSide);
    QPainter painter(&canvas);
    drawPointer(painter, lancet, needle, QRectF(0, 0, kSide, kSide), 90, shadowed);
    painter.end();
    // Turned a quarter to the upper left, the tip lies near (137, 375); its shadow falls beside it.
    int shade = 0;
    for (int y = 120; y < 150; ++y) {
      for (int x = 130; x < 160; ++x) {
        // Shade is a pixel that has been painted but holds no red. The run with `shadowed` true
        // must count none, which shows that the needle's own pixels in this window are not
        // mistaken for shadow.
        if (needle.pixel(x, y) == 0 && qAlpha(canvas.pixel(x, y)) > 0 && qRed(canvas.pixel(x, y)) == 0) ++shade;
      }
    }
    EXPECT_EQ(shade > 0, !shadowed);
  }
}

TEST(SafariArtwork, EverySetPlacesItsDialAndSpindle) {
  for (const auto& entry : kSafariArchiveCases) {
    const SafariArchive set = entry.value;
    SafariCompass compass;
    compass.archive = set;
    const QImage plateImage = plate(compass, std::nullopt, false)(kSide);
    const QImage needle = pointer(compass)(kSide);
    const QRectF face = dial(set);
    const QPointF pin = spindle(set);
    // The needle must cover its pin almost opaquely, yet be clear near the dial's left edge at mid
    // height. A picture placed with the wrong offset or scale tends to break one of the two.
    EXPECT_GT(qAlpha(at(needle, pin.x(), pin.y())), 240) << entry.raw;
    EXPECT_EQ(qAlpha(at(needle, face.left() + 4, face.center().y())), 0) << entry.raw;
    // Just inside the dial's edge the face shows, not the case ring just outside it.
    EXPECT_NE(at(plateImage, face.left() + 6, face.center().y()), at(plateImage, face.left() - 10, face.center().y()))
        << entry.raw;
  }
  EXPECT_TRUE(cork(SafariArchive::water).has_value());
}

TEST(SafariArtwork, AppearanceDataIsCachedByTheLook) {
  SafariCompass compass = SafariCompass::preset(SafariCompass::Preset::earth);
  compass.pips = 13;
  const QByteArray first = appearanceData(compass);
  // Two empty arrays would compare equal below, so an empty result has to stop the test here.
  ASSERT_FALSE(first.isEmpty());
  // The count is taken after the first call and compared only with itself, so stills made by
  // earlier tests do not matter.
  const std::uint64_t made = appearanceRenders();
  EXPECT_EQ(appearanceData(compass), first);
  EXPECT_EQ(appearanceRenders(), made);
  EXPECT_EQ(QImage::fromData(first).size(), QSize(512, 512));
}

// Every look on one sheet, kept as an artifact to look at.
TEST(SafariArtwork, ContactSheet) {
  std::vector<SafariCompass> looks;
  for (const auto& preset : kSafariPresetCases) looks.push_back(SafariCompass::preset(preset.value));
  for (const auto& frame : kSafariFrameCases) {
    SafariCompass c;
    c.frame = frame.value;
    looks.push_back(c);
  }
  for (const auto& dial : kSafariDialCases) {
    SafariCompass c;
    c.dial = dial.value;
    looks.push_back(c);
  }
  for (const auto& needle : kSafariNeedleCases) {
    SafariCompass c;
    c.needle = needle.value;
    c.hub = SafariCompass::Hub::gold;
    looks.push_back(c);
  }
  for (const auto& hub : kSafariHubCases) {
    SafariCompass c;
    c.needle = SafariCompass::Needle::field;
    c.hub = hub.value;
    looks.push_back(c);
  }
  for (const auto& finish : kSafariFinishCases) {
    SafariCompass c;
    c.finish = finish.value;
    c.dial = SafariCompass::Dial::midnight;
    looks.push_back(c);
  }
  constexpr int cell = 128;
  constexpr int columns = 8;
  // Rounds up to whole rows, with 2 extra cells for the gauge plates added after the looks: 30
  // looks need 4 rows, 31 need 5.
  const int rows = static_cast<int>((looks.size() + 2 + columns - 1) / columns);
  QImage sheet(columns * cell, rows * cell, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  int index = 0;
  for (const SafariCompass& look : looks) {
    // Cells fill from left to right, then down: index 9 lands at (128, 128).
    painter.drawImage(QPoint(index % columns * cell, index / columns * cell), still(look, cell));
    ++index;
  }
  SafariCompass gauge;
  gauge.download = SafariCompass::Download::fill;
  painter.drawImage(QPoint(index % columns * cell, index / columns * cell), plate(gauge, 0.4, false)(cell));
  ++index;
  painter.drawImage(QPoint(index % columns * cell, index / columns * cell), plate(SafariCompass{}, 0.7, false)(cell));
  painter.end();
  // Saving an image does not create missing folders, so the path is made first. KD_TEST_ARTIFACTS
  // must be a string literal, because the file name is joined to it at compile time.
  QDir().mkpath(KD_TEST_ARTIFACTS);
  EXPECT_TRUE(sheet.save(KD_TEST_ARTIFACTS "/safari-compass-looks.png"));
}

}  // namespace
}  // namespace kd::safari
