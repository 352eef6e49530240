/*
 * Pins the order in which preview renderers and live frames win, and the arithmetic of the
 * animation helpers. Many rows set several conditions at once, so a passing row shows which one
 * takes precedence and not merely that it is recognised. The inputs are filled by position, so the
 * tables depend on the field order of the two input structs.
 */
#include "editor/PreviewSelection.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

// With a shader the record qualifies for both a Chrome case and a shader case, which lets the rows
// test their order.
LocalApp chromeApp(bool shader) {
  LocalApp app;
  app.chromeSpin = true;
  if (shader) app.style.iconShader = IconShader{};
  return app;
}

TEST(PreviewSelectionTest, TheFirstOfTwelveCasesDecides) {
  const LocalApp chrome = chromeApp(false), chromeShader = chromeApp(true);
  LocalApp finder;
  finder.finderFace = FinderFace{};
  finder.style.iconShader = IconShader{};
  LocalApp safari;  // its own preview lays a finish over the compass
  safari.safariCompass = SafariCompass{};
  safari.style.iconShader = IconShader{};
  LocalApp shader;
  shader.style.iconShader = IconShader{};
  LocalApp player;
  // No other field is set, so the row expecting musicPlayer relies on the identifier alone to mark
  // the app as a player.
  player.bundleID = "com.spotify.client";
  LocalApp playerShader = player;
  playerShader.style.iconShader = IconShader{};
  LocalApp assistant;  // a live profile's app with a shader
  assistant.style.iconShader = IconShader{};
  const LocalApp plain;
  struct Case {
    const char* name;
    PreviewInputs in;
    PreviewCase expected;
  };
  // The leading values are localApp, effectApp, chromeExample, chromeLive, usageMotion and
  // previewStrip, then the water flags and reduceMotion. Under reduce motion the usage change and
  // the water animation are both passed over, which leaves the strip.
  const Case cases[] = {
      {"chrome example even with a shader", {&chromeShader, &chromeShader, true}, PreviewCase::chromeExample},
      {"example needs a chrome app", {&plain, &plain, true}, PreviewCase::still},
      {"finder face", {&finder, &finder, true}, PreviewCase::finderFace},
      {"safari compass even with a shader", {&safari, &safari}, PreviewCase::safariCompass},
      {"live profile with a shader", {nullptr, &assistant}, PreviewCase::liveFinish},
      {"player with a shader", {&playerShader, &playerShader}, PreviewCase::liveFinish},
      {"chrome with a shader", {&chromeShader, &chromeShader, false, true}, PreviewCase::liveFinish},
      {"shader alone", {&shader, &shader}, PreviewCase::shader},
      {"player", {&player, &player}, PreviewCase::musicPlayer},
      {"chrome live", {&chrome, &chrome, false, true}, PreviewCase::chromeLive},
      {"chrome without a reading", {&chrome, &chrome}, PreviewCase::still},
      {"usage change", {&plain, &plain, false, false, true, true, true}, PreviewCase::usageChange},
      {"usage change under reduce motion",
       {&plain, &plain, false, false, true, true, true, false, false, true},
       PreviewCase::thinkingStrip},
      {"water thinking", {nullptr, nullptr, false, false, false, true, true, true, true}, PreviewCase::waterThinking},
      {"strip without water", {nullptr, nullptr, false, false, false, true}, PreviewCase::thinkingStrip},
      {"water fill", {nullptr, nullptr, false, false, false, false, true, true, true}, PreviewCase::waterFill},
      {"water scene without key",
       {nullptr, nullptr, false, false, false, false, true, true, false},
       PreviewCase::still},
      {"nothing playing", {}, PreviewCase::still},
  };
  for (const Case& c : cases) EXPECT_EQ(previewCase(c.in), c.expected) << c.name;
}

TEST(PreviewSelectionTest, LiveFrameTakesTheAiTileOnlyForAProfileWithoutTheExample) {
  struct Case {
    const char* name;
    LiveFrameInputs in;
    LiveFrame expected;
  };
  // The strip row also has an AI tile frame and still gives the strip. The last two rows keep that
  // frame and add the example or a local app, and either one drops the result to the still frame.
  const Case cases[] = {
      {"player", {true, true, true}, LiveFrame::player},
      {"chrome", {false, true, true}, LiveFrame::chrome},
      {"strip", {false, false, true, false, false, true}, LiveFrame::strip},
      {"ai tile", {false, false, false, false, false, true}, LiveFrame::aiTile},
      {"example on", {false, false, false, false, true, true}, LiveFrame::still},
      {"local app", {false, false, false, true, false, true}, LiveFrame::still},
  };
  for (const Case& c : cases) EXPECT_EQ(liveFrame(c.in), c.expected) << c.name;
}

TEST(PreviewSelectionTest, AnimationTimesAndFrameIndexes) {
  // The example ends 1.5 s after it began; before its start the time stays at 0.
  EXPECT_DOUBLE_EQ(chromeExampleTime(false, 101.5, 100), 0);
  EXPECT_DOUBLE_EQ(chromeExampleTime(false, 101.5, 100.5), 0.5);
  EXPECT_DOUBLE_EQ(chromeExampleTime(false, 101.5, 99), 0);
  EXPECT_DOUBLE_EQ(chromeExampleTime(true, 101.5, 101), 0.35);

  struct Case {
    bool reduceMotion;
    double elapsed;
    int count, frame;
  };
  // At 30 cells a second 1.99 s is 59.7, so cell 59, and 2 s is 60, which wraps to 0. The extra
  // 1e-9 keeps rounding in the subtraction from leaving the elapsed time just under one cell. With
  // reduced motion 7 / 2 gives the integer 3.
  const Case cases[] = {
      {false, 0, 60, 0},     {false, 1.0 / 30 + 1e-9, 60, 1},
      {false, 1.99, 60, 59}, {false, 2.0, 60, 0},
      {false, -3, 60, 0},    {true, 1.2, 60, 30},
      {false, 1.5, 24, 21},  {true, 0, 7, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stripFrameIndex(c.reduceMotion, 10, 10 + c.elapsed, c.count), c.frame)
        << c.elapsed << " s of " << c.count;
  }
  EXPECT_TRUE(usesThumbnail(100));
  EXPECT_FALSE(usesThumbnail(101));
}

}  // namespace
}  // namespace kd
