/*
 * Pins the stored form of a compass and the values derived from it. The JSON tests compare literal
 * text, so renaming a raw value or reordering fields fails here before it can make saved looks
 * unreadable. The remaining tests walk tables of presets and lenders, recompute the geometry of a
 * few sets, and add materials and tints step by step to show which one wins.
 */
#include "live/browsers/records/SafariCompass.h"

#include "json/JsonFile.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

// The required keys without braces or a trailing comma, so a test can wrap them as they are or
// append an optional key.
constexpr const char* kRequired =
    R"("frame":"Porcelain","dial":"Ocean","needle":"Juice","finish":"Enamel","pips":8,"spin":true,)"
    R"("download":"Progress ring")";

TEST(SafariCompass, DefaultWritesTheSevenRequiredKeys) {
  // The optional fields are absent from a default compass and must leave no key behind, not even a
  // null.
  EXPECT_EQ(encodeJsonText(SafariCompass{}), std::string("{") + kRequired + "}");
}

TEST(SafariCompass, EveryFieldRoundTripsWithRawValues) {
  SafariCompass compass;
  compass.frameTint = GradientStop{0.1, 0.2, 0.3};
  compass.dialTint = GradientStop{1, 0, 0};
  compass.needleTint = GradientStop{0, 1, 0};
  compass.marksTint = GradientStop{0, 0, 1};
  compass.downloadTint = GradientStop{0.5, 0.5, 0.5};
  compass.archive = SafariArchive::earth;
  compass.archiveDial = SafariArchive::army;
  // GPS lends no parts, yet it is stored and read back as given; the restriction applies when the
  // donor is asked for, not to the record.
  compass.archiveNeedle = SafariArchive::gps;
  compass.hub = SafariCompass::Hub::gold;
  // A stored false differs from an absent value, so it has to appear in the text and survive the
  // round trip.
  compass.systemArtwork = false;
  compass.frame = SafariCompass::Frame::steel;
  compass.dial = SafariCompass::Dial::midnight;
  compass.needle = SafariCompass::Needle::pennant;
  compass.finish = SafariCompass::Finish::grain;
  compass.pips = 64;
  compass.spin = false;
  compass.download = SafariCompass::Download::off;
  const std::string text = encodeJsonText(compass);
  // The search starts at the archive key; the tints written before it are covered by the round
  // trip below.
  EXPECT_NE(text.find(R"("archive":"earth","archiveDial":"army","archiveNeedle":"gps","hub":"Brass",)"
                      R"("systemArtwork":false,"frame":"Steel","dial":"Midnight","needle":"Swallowtail",)"
                      R"("finish":"Fine grain","pips":64,"spin":false,"download":"Off"})"),
            std::string::npos)
      << text;
  EXPECT_EQ(decodeJsonText<SafariCompass>(text), compass);

  SafariCompass other = compass;
  other.pips = 9;
  EXPECT_NE(other, compass);
}

TEST(SafariCompass, DecodingRequiresTheLookAndExactRawValues) {
  const auto plain = decodeJsonText<SafariCompass>(std::string("{") + kRequired + R"(,"archive":"classic"})");
  EXPECT_EQ(plain.archive, SafariArchive::classic);
  EXPECT_EQ(plain.frameTint, std::nullopt);
  // One fault per text: pips missing, a set's title in place of its lower-case raw value, the
  // enumerator name "gold" where the raw value is "Brass", a tint lacking two components, and a
  // fractional pips count.
  for (const std::string& text : {
           std::string(R"({"frame":"Porcelain","dial":"Ocean","needle":"Juice","finish":"Enamel","spin":true,)"
                       R"("download":"Progress ring"})"),
           std::string("{") + kRequired + R"(,"archive":"Classic"})",
           std::string("{") + kRequired + R"(,"hub":"gold"})",
           std::string("{") + kRequired + R"(,"frameTint":{"red":1}})",
           std::string(R"({"frame":"Porcelain","dial":"Ocean","needle":"Juice","finish":"Enamel","pips":8.5,)"
                       R"("spin":true,"download":"Progress ring"})"),
       }) {
    EXPECT_THROW(decodeJsonText<SafariCompass>(text), JsonError) << text;
  }
}

TEST(SafariCompass, PresetsAndTheirTitles) {
  const struct {
    SafariCompass::Preset preset;
    std::optional<SafariArchive> archive;
    std::optional<bool> systemArtwork;
    SafariCompass::Download download;
  } cases[] = {
      {SafariCompass::Preset::original, std::nullopt, true, SafariCompass::Download::rim},
      {SafariCompass::Preset::juice, std::nullopt, std::nullopt, SafariCompass::Download::rim},
      {SafariCompass::Preset::classic, SafariArchive::classic, std::nullopt, SafariCompass::Download::rim},
      {SafariCompass::Preset::army, SafariArchive::army, std::nullopt, SafariCompass::Download::rim},
      {SafariCompass::Preset::gps, SafariArchive::gps, std::nullopt, SafariCompass::Download::fill},
      {SafariCompass::Preset::water, SafariArchive::water, std::nullopt, SafariCompass::Download::liquid},
      {SafariCompass::Preset::flight, SafariArchive::flight, std::nullopt, SafariCompass::Download::rim},
      {SafariCompass::Preset::earth, SafariArchive::earth, std::nullopt, SafariCompass::Download::fill},
      {SafariCompass::Preset::scout, SafariArchive::scout, std::nullopt, SafariCompass::Download::rim},
  };
  for (const auto& c : cases) {
    // Starting from a default compass means a preset that alters a field outside the table fails
    // the comparison.
    SafariCompass expected;
    expected.archive = c.archive;
    expected.systemArtwork = c.systemArtwork;
    expected.download = c.download;
    const SafariCompass compass = SafariCompass::preset(c.preset);
    EXPECT_EQ(compass, expected) << rawValue(c.preset);
    // Ties the two directions together: the title worked out from the fields must be the raw value
    // of the preset that set them.
    EXPECT_EQ(compass.presetTitle(), rawValue(c.preset));
  }
  EXPECT_TRUE(SafariCompass::preset(SafariCompass::Preset::water).floatsOnWater());
  // False must read like absent here, otherwise the look would be called "Original".
  SafariCompass unset;
  unset.systemArtwork = false;
  EXPECT_EQ(unset.presetTitle(), "Juice");
}

TEST(SafariCompass, OnlySetsThatAcceptPartsLendAndBorrow) {
  // The rows cover, in order, a lender that gives no parts, a borrower that takes none, a pair
  // where both accept, a procedural compass, and no lender at all.
  const struct {
    std::optional<SafariArchive> archive, lender, donor;
  } cases[] = {
      {SafariArchive::classic, SafariArchive::gps, std::nullopt},
      {SafariArchive::gps, SafariArchive::army, std::nullopt},
      {SafariArchive::earth, SafariArchive::army, SafariArchive::army},
      {std::nullopt, SafariArchive::army, std::nullopt},
      {SafariArchive::scout, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SafariCompass compass;
    compass.archive = c.archive;
    // The same lender goes into both fields because dial and needle follow one rule.
    compass.archiveDial = c.lender;
    compass.archiveNeedle = c.lender;
    EXPECT_EQ(compass.dialDonor(), c.donor);
    EXPECT_EQ(compass.needleDonor(), c.donor);
  }
}

TEST(SafariCompass, ArchiveGeometry) {
  // The ratio is the borrower's needle length over the lender's, so the short GPS needle would
  // grow about 5.36 times on Classic.
  EXPECT_DOUBLE_EQ(needleScale(SafariArchive::classic, SafariArchive::gps), 177.0 / 33.0);
  const QRectF classic = dial(SafariArchive::classic);
  // Left edge: 29.865 + 227.045 - 348.53 / 2 = 82.645. The vertical offset is measured down from
  // the case's top, so the bottom edge is 481.68 - 210.665 - 174.265 = 96.75.
  EXPECT_NEAR(classic.x(), 82.645, 5e-4);
  EXPECT_NEAR(classic.y(), 96.75, 5e-4);
  EXPECT_NEAR(classic.width(), 348.53, 5e-4);
  EXPECT_NEAR(classic.height(), 348.53, 5e-4);
  const QPointF pivot = spindle(SafariArchive::water);
  EXPECT_NEAR(pivot.x(), 29.865 + 232.05, 1e-9);
  EXPECT_NEAR(pivot.y(), 481.68 - 216.58, 1e-9);
}

TEST(SafariCompass, ColoursFollowTintsThenMaterials) {
  auto rgb = [](const QColor& c) { return std::array{c.redF(), c.greenF(), c.blueF()}; };
  auto near = [&](const QColor& c, std::array<double, 3> expected) {
    const auto actual = rgb(c);
    // A 16-bit component moves in steps of about 0.000015, well inside this tolerance, so exact
    // equality is not asked for.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << i;  // QColor keeps 16 bits
  };
  SafariCompass compass;
  // With no tint and no set, these are the last-resort colours.
  near(compass.casingColor(), {0.92, 0.92, 0.92});
  near(compass.dialColors()[0], {0, 0.34, 1});
  near(compass.progressColor(), {0.72, 0.72, 0.72});
  near(compass.pointColor(), {0.95, 0.17, 0.06});
  near(compass.marksColor(), {0.94, 0.94, 0.94});
  // Frame and set change together to show they act apart: the casing follows the brass frame, the
  // progress colour follows Water.
  compass.frame = SafariCompass::Frame::brass;
  compass.archive = SafariArchive::water;
  near(compass.casingColor(), {0.7, 0.49, 0.2});
  near(compass.progressColor(), {0.12, 0.79, 1});
  // The tints are added on top of brass and Water, so the checks below show that a tint beats
  // both.
  compass.frameTint = GradientStop{0.1, 0.2, 0.3};
  compass.dialTint = GradientStop{0.5, 1, 0};
  // Black is a set tint, not a missing one: presence decides, not the component values.
  compass.downloadTint = GradientStop{0, 0, 0};
  near(compass.casingColor(), {0.1, 0.2, 0.3});
  // The start moves 0.4 toward black, so 0.5 becomes 0.3 and 1 becomes 0.6; the end moves 0.17
  // toward white, so 0.5 becomes 0.585 and 0 becomes 0.17.
  near(compass.dialColors()[0], {0.3, 0.6, 0});
  near(compass.dialColors()[1], {0.585, 1, 0.17});
  near(compass.progressColor(), {0, 0, 0});
}

}  // namespace
}  // namespace kd
