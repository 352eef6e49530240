/*
 * Pins the stored JSON form of FinderFace: key order, labels, which keys may be missing, and the
 * sorted preview key. The tests start from one default text and add, remove or replace single keys
 * in it, so each failure points at one field.
 */
#include "live/finder/records/FinderFace.h"

#include "json/JsonFile.h"

#include <gtest/gtest.h>
#include <boost/json/serialize.hpp>

#include <limits>

namespace kd {
namespace {

constexpr const char* kDefaultText =
    R"({"left":{"red":0,"green":0.71,"blue":1},"right":{"red":0.96,"green":0.99,"blue":1},"eyes":"Classic",)"
    R"("mouth":"Smile","eyeSize":1,"eyeSpacing":1,"eyeHeight":0,"mouthWidth":1,"curve":1,"mouthHeight":0,)"
    R"("noseLength":1,"noseWidth":1,"padding":0,"followsPointer":true,"blinks":true,"idles":true})";

TEST(FinderFace, DefaultWritesTheSixteenRequiredKeys) {
  EXPECT_EQ(encodeJsonText(FinderFace{}), kDefaultText);
  // Of the 21 described fields five are optional and are left out while absent, which leaves 16.
  EXPECT_EQ(parseJson(kDefaultText).as_object().size(), 16u);
  // Adding 1 skips the opening brace, so that the new first key can be put in front of the rest.
  EXPECT_EQ(encodeJsonText(FinderFace::original), std::string(R"({"usesInstalledArtwork":true,)") + (kDefaultText + 1));
  EXPECT_EQ(decodeJsonText<FinderFace>(kDefaultText), FinderFace{});
}

TEST(FinderFace, EveryFieldRoundTrips) {
  FinderFace face = FinderFace::original;
  face.eyeColor = GradientStop{0.1, 0.1, 0.1};
  face.eyes = FinderFace::Eyes::amber;
  face.mouth = FinderFace::Mouth::surprised;
  face.eyeSize = 1.2;
  face.eyeHeight = -3;
  face.setNose(FinderFace::Nose::block);
  face.padding = 4;
  face.idles = false;
  face.finish = IconShader{};
  face.reactsToCopy = false;
  const std::string text = encodeJsonText(face);
  EXPECT_NE(text.find(R"("noseShape":"Block")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("eyes":"Honey","mouth":"Surprised O")"), std::string::npos) << text;
  const auto read = decodeJsonText<FinderFace>(text);
  EXPECT_EQ(read, face);
  EXPECT_EQ(read.nose(), FinderFace::Nose::block);

  face.setNose(FinderFace::Nose::classic);
  EXPECT_EQ(face.noseShape, std::nullopt);
  EXPECT_EQ(encodeJsonText(face).find("noseShape"), std::string::npos);
}

TEST(FinderFace, DecodingRequiresEveryNonOptionalKeyAndExactLabels) {
  const auto full = parseJson(kDefaultText).as_object();
  // Works on a copy each time, so exactly one key is missing per round.
  for (const auto& member : full) {
    auto without = full;
    without.erase(member.key());
    EXPECT_THROW(decodeJsonText<FinderFace>(boost::json::serialize(without)), JsonError) << member.key();
  }
  // Enumerator names are not labels: Mouth::line is stored as "Smile", and "classic" fails on its
  // case alone. A quoted "true" is not accepted as a boolean either.
  for (const auto& [key, value] : {std::pair{"mouth", "line"}, std::pair{"eyes", "classic"},
                                   std::pair{"noseShape", "Round"}, std::pair{"blinks", "true"}}) {
    auto changed = full;
    changed[key] = value;
    EXPECT_THROW(decodeJsonText<FinderFace>(boost::json::serialize(changed)), JsonError) << key;
  }
  // For an optional field an explicit null reads the same as a missing key.
  auto optionalsNull = full;
  for (const char* key : {"usesInstalledArtwork", "eyeColor", "noseShape", "finish", "reactsToCopy"}) {
    optionalsNull[key] = nullptr;
  }
  EXPECT_EQ(decodeJsonText<FinderFace>(boost::json::serialize(optionalsNull)), FinderFace{});
}

TEST(FinderFace, ARetiredFinishReadsAsNoneAndAsksForARewrite) {
  auto object = parseJson(kDefaultText).as_object();
  // An effect the reader does not know costs only the finish, not the whole face, and the context
  // tells the caller that the stored text is out of date.
  object["finish"] = parseJson(R"({"effect":"Rubber Stamp","strength":1,"motion":"Still"})");
  DecodeContext context;
  const auto face = decodeJsonText<FinderFace>(boost::json::serialize(object), context);
  EXPECT_EQ(face.finish, std::nullopt);
  EXPECT_TRUE(context.needsRewrite);
}

TEST(FinderFace, PreviewKeysMatchForEqualFaces) {
  // The keys inside the nested colours are reversed too, so the key must be sorted at each level
  // to match.
  const std::string reordered =
      R"({"idles":true,"blinks":true,"followsPointer":true,"padding":0,"noseWidth":1,"noseLength":1,)"
      R"("mouthHeight":0,"curve":1,"mouthWidth":1,"eyeHeight":0,"eyeSpacing":1,"eyeSize":1,"mouth":"Smile",)"
      R"("eyes":"Classic","right":{"blue":1,"green":0.99,"red":0.96},"left":{"blue":1,"green":0.71,"red":0}})";
  const auto key = decodeJsonText<FinderFace>(reordered).previewKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key, FinderFace{}.previewKey());
  EXPECT_TRUE(key->startsWith(R"({"blinks":true,"curve":1,)"));
  EXPECT_NE(key, FinderFace::original.previewKey());

  FinderFace broken;
  // JSON has no way to write infinity, so encoding fails and no key is given.
  broken.curve = std::numeric_limits<double>::infinity();
  EXPECT_EQ(broken.previewKey(), std::nullopt);
}

}  // namespace
}  // namespace kd
