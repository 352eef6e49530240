/*
 * Pins the JSON text of the options and shows how reading it depends on the process-wide palette.
 * A default-made record takes its colours from the palette in force at that moment, so a test that
 * wants measured colours installs them before it makes or decodes a record.
 */
#include "live/messages/records/MessagesOptions.h"

#include "json/JsonFile.h"

#include <gtest/gtest.h>
#include <boost/json/serialize.hpp>

namespace kd {
namespace {

// Restores the process-wide palette after a test that installs a measured one.
class MessagesOptionsTest : public ::testing::Test {
 protected:
  ~MessagesOptionsTest() override { setMessagesPalette(MessagesPalette{}); }
};

// Matches a default record only while the unmeasured palette is in force; under a measured one the
// same text stands for an older file.
constexpr const char* kDefaultText =
    R"({"double":false,"background":{"red":0.22,"green":0.84,"blue":0.3},"bubble":{"red":1,"green":1,"blue":1},)"
    R"("gloss":0,"glow":0,"typing":true,"arrivals":true})";

TEST_F(MessagesOptionsTest, JsonWritesAllSevenKeys) {
  EXPECT_EQ(encodeJsonText(MessagesOptions{}), kDefaultText);
  const MessagesOptions custom{true, {0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}, 0.5, 0.25, false, true};
  const std::string text = encodeJsonText(custom);
  EXPECT_EQ(text,
            R"({"double":true,"background":{"red":0.1,"green":0.2,"blue":0.3},)"
            R"("bubble":{"red":0.9,"green":0.8,"blue":0.7},"gloss":0.5,"glow":0.25,"typing":false,"arrivals":true})");
  EXPECT_EQ(decodeJsonText<MessagesOptions>(text), custom);
}

TEST_F(MessagesOptionsTest, DefaultsAndOlderGreenFollowTheMeasuredPalette) {
  const MessagesPalette measured{{0.1, 0.5, 0.9}, {0.95, 0.96, 0.97}, -1};
  setMessagesPalette(measured);
  const MessagesOptions defaults;
  EXPECT_EQ(defaults.background, measured.plate);
  EXPECT_EQ(defaults.bubble, measured.ink);
  // The stored green and white equal the unmeasured pair, so decoding swaps both for the measured
  // colours.
  EXPECT_EQ(decodeJsonText<MessagesOptions>(kDefaultText), defaults);

  // Only the exact pair is replaced: green with another bubble stays as stored.
  const auto kept = decodeJsonText<MessagesOptions>(
      R"({"double":false,"background":{"red":0.22,"green":0.84,"blue":0.3},"bubble":{"red":1,"green":1,"blue":0.99},)"
      R"("gloss":0,"glow":0,"typing":true,"arrivals":true})");
  // A blue of 0.99 instead of 1 is enough to fail the pair comparison.
  EXPECT_EQ(kept.background, (GradientStop{0.22, 0.84, 0.30}));
}

TEST_F(MessagesOptionsTest, DecodingRequiresEveryKey) {
  const std::string full = kDefaultText;
  for (const char* key : {"double", "background", "bubble", "gloss", "glow", "typing", "arrivals"}) {
    auto document = parseJson(full).as_object();
    document.erase(key);
    EXPECT_THROW(decodeJsonText<MessagesOptions>(boost::json::serialize(document)), JsonError) << key;
    document = parseJson(full).as_object();
    // A string is the wrong type for all seven keys: booleans, numbers and colour objects alike.
    document[key] = "x";
    EXPECT_THROW(decodeJsonText<MessagesOptions>(boost::json::serialize(document)), JsonError) << key;
  }
}

}  // namespace
}  // namespace kd
