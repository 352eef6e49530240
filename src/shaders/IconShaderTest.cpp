/*
 * Checks when a finish plays, how large its canvas is, and how it is stored and read back. The
 * motion and scale tests build shaders directly, while the JSON tests go through the optional
 * reader, so they cover both the retired finish and the full decoding behind it. Failures are
 * compared by their exact message.
 */
#include "shaders/IconShader.h"

#include "json/JsonFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kd {
namespace {

TEST(IconShader, PlaysFollowsMotionPowerAndInteraction) {
  using M = ShaderMotion;
  // Each row differs from a neighbour in what decides it: with automatic motion on battery,
  // interaction turns false into true, yet low power makes it false again even while interacting.
  const struct {
    M motion;
    bool reduceMotion, lowPower, onBattery, interacting, plays;
  } cases[] = {
      {M::always, false, true, true, false, true},         {M::always, true, true, true, false, false},
      {M::automatic, false, false, true, false, false},    {M::automatic, false, false, true, true, true},
      {M::automatic, false, true, false, true, false},     {M::automatic, false, false, false, false, true},
      {M::interaction, false, false, false, false, false}, {M::interaction, false, true, true, true, true},
      {M::still, false, false, false, true, false},
  };
  for (const auto& c : cases) {
    // Snow at full strength is able to move, so the motion and the four flags alone decide the
    // result.
    const IconShader shader{ShaderEffect::snow, 1, c.motion};
    EXPECT_EQ(shader.plays(c.reduceMotion, c.lowPower, c.onBattery, c.interacting), c.plays)
        << rawValue(c.motion) << c.reduceMotion << c.lowPower << c.onBattery << c.interacting;
  }
}

TEST(IconShader, GlossAndZeroStrengthNeverAnimate) {
  for (ShaderMotion motion : allCases<ShaderMotion>()) {
    const IconShader gloss{ShaderEffect::gloss, 1, motion};
    EXPECT_FALSE(gloss.canAnimate());
    EXPECT_FALSE(gloss.plays(false, false, false, true));
    // NaN is neither above nor below 0; it stands here to keep the strength test in its !(strength
    // > 0) form.
    for (double strength : {0.0, -1.0, std::nan("")}) {
      const IconShader weak{ShaderEffect::fire, strength, motion};
      EXPECT_FALSE(weak.canAnimate());
      EXPECT_FALSE(weak.plays(false, false, false, true));
    }
  }
  EXPECT_TRUE((IconShader{ShaderEffect::fire, 0.1, ShaderMotion::interaction}.canAnimate()));
  EXPECT_FALSE((IconShader{ShaderEffect::fire, 1, ShaderMotion::still}.canAnimate()));
}

TEST(IconShader, CanvasGrowsOnlyForFireAndSnow) {
  // Any strength above 0 gives the full margin: fire at 0.01 already needs 1.46, while at 0 it
  // needs none.
  const struct {
    ShaderEffect effect;
    double strength, scale;
  } cases[] = {
      {ShaderEffect::fire, 0, 1},  {ShaderEffect::fire, 0.01, 1.46}, {ShaderEffect::snow, 0.3, 1.4},
      {ShaderEffect::snow, -2, 1}, {ShaderEffect::smoke, 1, 1},
  };
  for (const auto& c : cases) EXPECT_EQ((IconShader{c.effect, c.strength}.canvasScale()), c.scale);
}

TEST(IconShader, StoredFormAndTheRetiredFinish) {
  // The motion is left out, so the stored text also pins the default, Automatic.
  const IconShader wood{ShaderEffect::wood, 0.8};
  EXPECT_EQ(encodeJsonText(wood), R"({"effect":"Wood Inlay","strength":0.8,"motion":"Automatic"})");

  // Both reads share this context, so the order matters: the flag must still be down after Snow
  // and go up only with the retired finish.
  DecodeContext context;
  auto read = [&](const char* text) { return decodeJsonText<std::optional<IconShader>>(text, context); };
  EXPECT_EQ(read(R"({"effect":"Snow","strength":1,"motion":"Still"})"),
            (IconShader{ShaderEffect::snow, 1, ShaderMotion::still}));
  EXPECT_FALSE(context.needsRewrite);
  // The rest of a retired finish is not looked at.
  EXPECT_EQ(read(R"({"effect":"Rubber Stamp","motion":"Bounce"})"), std::nullopt);
  EXPECT_TRUE(context.needsRewrite);
}

TEST(IconShader, DecodingFailuresNameTheKey) {
  // The retired name is matched exactly, so "rubber stamp" in lower case is an unknown value and
  // not a retired finish.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"effect":"Snow","motion":"Still"})", "strength: missing"},
      {R"({"effect":"rubber stamp","strength":1,"motion":"Still"})", R"(effect: unknown value "rubber stamp")"},
      {R"({"effect":"Snow","strength":"1","motion":"Still"})", "strength: expected a number"},
      {R"({"effect":"Snow","strength":1,"motion":"still"})", R"(motion: unknown value "still")"},
      {R"({"strength":1,"motion":"Still"})", "effect: missing"},
      {R"({"effect":7})", "effect: expected a string"},
      {R"("Snow")", "expected an object"},
  };
  for (const auto& c : cases) {
    // A new context for each case, so that a flag raised by one cannot show up in the next.
    DecodeContext context;
    try {
      decodeJsonText<std::optional<IconShader>>(c.text, context);
      // Reached only when the decoding did not throw.
      ADD_FAILURE() << c.text;
    } catch (const JsonError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    EXPECT_FALSE(context.needsRewrite);
  }
}

}  // namespace
}  // namespace kd
