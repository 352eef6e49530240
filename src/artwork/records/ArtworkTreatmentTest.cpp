/*
 * Pins down the stored form of an artwork treatment, its decision whether rendering is needed, and
 * its equality and hash. The JSON checks compare whole strings, so key order, number spelling and
 * default values are all part of what is tested. Error cases compare the complete message,
 * including the path to the offending key.
 */
#include "artwork/records/ArtworkTreatment.h"

#include "json/JsonFile.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

const InkColor kRed{0.9, 0.2, 0.1};
const InkColor kBlue{0.1, 0.3, 0.9};

TEST(ArtworkTreatment, JsonFormKeepsEveryKeyInOrder) {
  EXPECT_EQ(encodeJsonText(ArtworkTreatment{}),
            R"({"mode":"Original","replacements":[],"dark":{"red":0.075,"green":0.12,"blue":0.22},)"
            R"("light":{"red":1,"green":0.925,"blue":0.78}})");
  // The text spells out a range of 0.5 and both inks although the treatment built below names none
  // of them, so a change to those defaults breaks this test.
  const std::string stored =
      R"({"mode":"Replace Colors","replacements":[{"source":{"red":0.9,"green":0.2,"blue":0.1},)"
      R"("target":{"red":0.1,"green":0.3,"blue":0.9},"range":0.5}],"dark":{"red":0.075,"green":0.12,"blue":0.22},)"
      R"("light":{"red":1,"green":0.925,"blue":0.78}})";
  const ArtworkTreatment treatment{ArtworkColorMode::replace, {ColorReplacement{kRed, kBlue}}};
  EXPECT_EQ(decodeJsonText<ArtworkTreatment>(stored), treatment);
  EXPECT_EQ(encodeJsonText(treatment), stored);
}

TEST(ArtworkTreatment, EveryKeyIsRequiredAndModesAreExact) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"mode":"Original","replacements":[],"dark":{"red":0,"green":0,"blue":0}})", "light: missing"},
      {R"({"mode":"Replace Colors","replacements":[{"source":{"red":0,"green":0,"blue":0},)"
       R"("target":{"red":0,"green":0,"blue":0}}],"dark":{"red":0,"green":0,"blue":0},)"
       R"("light":{"red":0,"green":0,"blue":0}})",
       "replacements[0].range: missing"},
      {R"({"mode":"two inks","replacements":[],"dark":{"red":0,"green":0,"blue":0},)"
       R"("light":{"red":0,"green":0,"blue":0}})",
       R"(mode: unknown value "two inks")"},
      {R"({"mode":"Tint","replacements":null,"dark":{"red":0,"green":0,"blue":0},)"
       R"("light":{"red":0,"green":0,"blue":0}})",
       "replacements: expected an array"},
  };
  // A text that decodes without throwing reaches ADD_FAILURE, so wrongly accepted input is
  // reported and the remaining cases still run.
  for (const auto& c : cases) {
    try {
      decodeJsonText<ArtworkTreatment>(c.text);
      ADD_FAILURE() << c.text;
    } catch (const JsonError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST(ArtworkTreatment, NeedsRenderingOnlyForInksAndActiveReplacements) {
  using M = ArtworkColorMode;
  // Source and target are the same colour, so this replacement changes nothing however wide its
  // range is.
  const ColorReplacement inactive{kRed, kRed, 0.9};
  const ColorReplacement active{kRed, kBlue};
  // Replacements matter in replace mode alone, and one active entry among inactive ones is enough.
  // Inks mode needs rendering even with two equal inks and no replacements.
  const struct {
    ArtworkTreatment treatment;
    bool needs;
  } cases[] = {
      {{M::inks, {}, kRed, kRed}, true},        {{M::replace, {}}, false},        {{M::replace, {inactive}}, false},
      {{M::replace, {inactive, active}}, true}, {{M::original, {active}}, false}, {{M::tint, {active}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.treatment.needsRendering(), c.needs) << rawValue(c.treatment.mode);
}

TEST(ArtworkTreatment, EveryFieldCountsForEqualityAndHash) {
  const ArtworkTreatment base{ArtworkColorMode::replace, {ColorReplacement{kRed, kRed}}};
  ArtworkTreatment ranged = base;
  // The range has no visible effect while source and target are equal, yet the records must still
  // differ, because equality and hash cover the stored fields and not the rendered result.
  ranged.replacements[0].range = 0.7;
  EXPECT_FALSE(ranged.needsRendering());
  EXPECT_NE(ranged, base);
  EXPECT_NE(qHash(ranged), qHash(base));
  ArtworkTreatment inked = base;
  inked.light = kBlue;
  EXPECT_NE(qHash(inked), qHash(base));
  EXPECT_EQ(qHash(ArtworkTreatment(base)), qHash(base));
}

}  // namespace
}  // namespace kd
