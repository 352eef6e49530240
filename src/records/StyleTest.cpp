/*
 * Checks how a Style is written to and read from JSON, and which effective values its unset
 * optional fields give. The encoding tests compare whole texts or key lists, so a renamed key or a
 * changed order fails them. Broken text must raise an error that names the key, while a retired
 * shader is dropped and the text marked for rewriting; one test follows that through to a file on
 * disk. The remaining tests fill a Style in memory and pin its derived getters, largely through
 * tables of inputs and results.
 */
#include "records/Style.h"

#include "json/FileError.h"
#include "json/JsonFile.h"
#include "model/core/ReadAppearanceFile.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <boost/json/value.hpp>

#include <cmath>
#include <cstdio>

namespace kd {
namespace {

// The text is split after "corner" because the optional keys are written between that key and
// "emblemCorner". Tests insert members at that point or right after the opening brace.
constexpr const char* kRequired =
    R"({"r":0.15,"g":0.16,"b":0.19,"opacity":0.62,"size":40,"font":"SF Rounded","corner":"Bottom left",)"
    R"("emblemCorner":"Bottom right","emblemSize":65})";

// The order here is the order the encoder must write. A field added to Style needs its key at the
// matching position and a value in everything(), or the round trip test fails.
const char* const kAllKeys[] = {
    "percentageBackground",
    "countdownBackground",
    "sharedBackground",
    "r",
    "g",
    "b",
    "opacity",
    "size",
    "font",
    "corner",
    "thinkingAnimation",
    "thinkingTint",
    "hidesUsage",
    "showsRemaining",
    "fillEdge",
    "emblemX",
    "emblemY",
    "hue",
    "countdownBanner",
    "countdownMode",
    "countdownPosition",
    "countdownSize",
    "countdownFont",
    "countdownTint",
    "percentageVisibility",
    "resetVisibility",
    "percentageThreshold",
    "resetThresholdHours",
    "hidePercentage",
    "usageEnd",
    "usageDirection",
    "usageBlend",
    "waterEnabled",
    "waterFollowsTilt",
    "waterColor",
    "waterRefraction",
    "deepWater",
    "waterDarkness",
    "artworkSource",
    "artworkTint",
    "artworkBlend",
    "tintEnabled",
    "libraryID",
    "customIcon",
    "customIconName",
    "dressUp",
    "iconShader",
    "treatment",
    "emblemShadow",
    "shadowOpacity",
    "emblem",
    "emblemCorner",
    "emblemSize",
};

// A style with every optional field set to something other than its effective default.
Style everything() {
  // Required fields such as g, b and opacity may keep their defaults, since their keys are written
  // anyway. An optional left unset would drop its key from the text and break the comparison with
  // kAllKeys.
  Style s;
  s.percentageBackground = BadgeBackground::banner;
  s.countdownBackground = BadgeBackground::percentage;
  s.sharedBackground = BadgeBackground{AnimationTint{0.1, 0.2, 0.3}, 0.4, ArtworkBlend::softLight};
  s.r = 0.5;
  s.font = "DejaVu Serif";
  s.thinkingAnimation = ThinkingAnimation::radar;
  s.thinkingTint = AnimationTint{0.2, 0.4, 0.6, GradientStop{1, 0, 0}, GradientDirection::down};
  // A stored false has to be written like any other value; treating it as unset would lose the
  // key.
  s.hidesUsage = false;
  s.showsRemaining = true;
  s.fillEdge = true;
  s.emblemX = -3.5;
  s.emblemY = 2;
  s.hue = 30;
  s.countdownBanner = true;
  s.countdownMode = CountdownMode::combined;
  s.countdownPosition = "Top left";
  s.countdownSize = 28;
  s.countdownFont = "SF Mono";
  s.countdownTint = AnimationTint{0, 0, 0};
  s.percentageVisibility = UsageVisibility::hover;
  s.resetVisibility = UsageVisibility::threshold;
  s.percentageThreshold = 90;
  s.resetThresholdHours = 12;
  s.hidePercentage = true;
  s.usageEnd = GradientStop{0.9, 0.8, 0.7};
  s.usageDirection = GradientDirection::across;
  s.usageBlend = ArtworkBlend::linearBurn;
  s.waterEnabled = true;
  s.waterFollowsTilt = false;
  s.waterColor = GradientStop{0.1, 0.5, 0.9};
  s.waterRefraction = 0.5;
  s.deepWater = true;
  s.waterDarkness = 0.25;
  s.artworkSource = ArtworkSource::custom;
  s.artworkTint = AnimationTint{1, 0.5, 0};
  s.artworkBlend = ArtworkBlend::multiply;
  s.tintEnabled = true;
  s.libraryID = "sparkles";
  // The explicit length of 10 keeps the zero byte and the byte after it; without a length the
  // array would end at the zero. Such bytes are not valid UTF-8, so they can reach JSON only in an
  // encoded form.
  s.customIcon = QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10);
  s.customIconName = "Rocket “Blue”";
  // The optional must hold a value before a member is set through the arrow, as dereferencing an
  // empty one is undefined.
  s.dressUp = DressUp{};
  s.dressUp->eyes = true;
  s.iconShader = IconShader{ShaderEffect::wood, 0.8, ShaderMotion::still};
  s.treatment = ArtworkTreatment{ArtworkColorMode::inks};
  s.emblemShadow = EmblemShadow::layerColor;
  s.shadowOpacity = 0.3;
  s.emblem = QByteArray("emblem");
  s.emblemCorner = "Center";
  s.emblemSize = 80;
  return s;
}

// Lists the top-level keys in text order, which works because a Boost.JSON object iterates in
// insertion order. Text that is no object makes as_object throw.
std::vector<std::string> keys(const std::string& text) {
  std::vector<std::string> result;
  // The parsed value is named so that it outlives the loop, which walks a reference into it.
  const JsonValue document = parseJson(text);
  for (const auto& member : document.as_object()) result.emplace_back(member.key());
  return result;
}

// Unset optionals must leave no trace in the text, not even a null, and reading the text back must
// leave them unset.
TEST(Style, DefaultStyleHoldsOnlyTheNineRequiredKeys) {
  EXPECT_EQ(encodeJsonText(Style()), kRequired);
  EXPECT_EQ(decodeJsonText<Style>(kRequired), Style());
}

TEST(Style, EveryFieldRoundTripsInDeclaredOrder) {
  const Style full = everything();
  const std::string text = encodeJsonText(full);
  EXPECT_EQ(keys(text), std::vector<std::string>(std::begin(kAllKeys), std::end(kAllKeys)));
  EXPECT_EQ(decodeJsonText<Style>(text), full);
  // Every field takes part in equality.
  Style renamed = full;
  // The round trip check is only as strong as the comparison: a field that equality skipped could
  // be lost unnoticed.
  renamed.customIconName = "Rocket";
  EXPECT_NE(renamed, full);
}

TEST(Style, NullAndUnknownKeysAndTheOrderOfOptionals) {
  // The unknown key is ignored, null leaves an optional unset, and "hidesUsage" is accepted at the
  // end although it is written earlier.
  const Style v = decodeJsonText<Style>(
      R"({"future":{"a":1},"hue":null,"iconShader":null,"dressUp":null,"r":0.15,"g":0.16,"b":0.19,"opacity":0.62,)"
      R"("size":40,"font":"SF Rounded","corner":"Bottom left","emblemCorner":"Bottom right","emblemSize":65,)"
      R"("hidesUsage":true})");
  Style expected;
  expected.hidesUsage = true;
  EXPECT_EQ(v, expected);
  // Inserting before the comma of "emblemCorner" gives the expected output ..."corner":"Bottom
  // left","hidesUsage":true,"emblemCorner"..., so the position in the input has no influence on
  // the position in the output.
  EXPECT_EQ(encodeJsonText(v),
            std::string(kRequired).insert(std::string(kRequired).find(R"(,"emblemCorner")"), R"(,"hidesUsage":true)"));
}

TEST(Style, DecodingFailuresNameTheKey) {
  // Cuts one member out of kRequired, from its opening quote to the next comma or brace. This
  // relies on the values there containing neither character.
  auto without = [](const std::string& key) {
    std::string text = kRequired;
    const auto at = text.find("\"" + key + "\":");
    const auto end = text.find_first_of(",}", text.find(':', at));
    // The comma goes with the member: without("r") turns {"r":0.15,"g":0.16 into {"g":0.16. The
    // last member has a brace after it, which must stay.
    text.erase(at, end - at + (text[end] == ',' ? 1 : 0));
    // Removing the last member leaves ",}" at the end, and the comma in front of the brace would
    // be a syntax error instead of the missing key under test.
    if (text[text.size() - 2] == ',') text.erase(text.size() - 2, 1);
    return text;
  };
  // Puts the member first and drops the base's own opening brace. To replace a required key, pass
  // a base made by without(), so that the key does not occur twice.
  auto with = [](const std::string& member, const std::string& base = kRequired) {
    return "{" + member + "," + base.substr(1);
  };
  // Errors inside nested objects carry a dotted path, as in usageEnd.blue. Null is a type error
  // for a required key, unlike for an optional one. Enum names are matched by case: "rubber stamp"
  // is unknown, while the retired "Rubber Stamp" is dropped without an error.
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {without("emblemSize"), "emblemSize: missing"},
      {without("r"), "r: missing"},
      {without("font"), "font: missing"},
      {with(R"("emblemSize":null)", without("emblemSize")), "emblemSize: expected a number"},
      {with(R"("corner":7)", without("corner")), "corner: expected a string"},
      {with(R"("hidesUsage":"yes")"), "hidesUsage: expected true or false"},
      {with(R"("artworkSource":"Custom")"), R"(artworkSource: unknown value "Custom")"},
      {with(R"("percentageVisibility":"Hover")"), R"(percentageVisibility: unknown value "Hover")"},
      {with(R"("usageEnd":{"red":1,"green":1})"), "usageEnd.blue: missing"},
      {with(R"("customIcon":"not base64")"), "customIcon: invalid Base64 data"},
      {with(R"("iconShader":{"effect":"Snow","motion":"Still"})"), "iconShader.strength: missing"},
      {with(R"("iconShader":{"effect":"rubber stamp","strength":1,"motion":"Still"})"),
       R"(iconShader.effect: unknown value "rubber stamp")"},
      {with(R"("treatment":{"mode":"Tint"})"), "treatment.replacements: missing"},
      {"[]", "expected an object"},
  };
  for (const auto& c : cases) {
    try {
      decodeJsonText<Style>(c.text);
      // Reached when decoding accepts the text. The text is printed because the loop alone would
      // not tell which case failed.
      ADD_FAILURE() << c.text;
    } catch (const JsonError& e) {
      EXPECT_STREQ(e.what(), c.error) << c.text;
    }
  }
}

TEST(Style, RetiredShaderIsDroppedAndRaisesTheFlag) {
  // The hue follows the retired shader in the text, so the test also shows that decoding goes on
  // after the drop.
  const std::string text = "{" +
                           std::string(R"("iconShader":{"effect":"Rubber Stamp","strength":1,"motion":"Still"},)") +
                           R"("hue":12,)" + std::string(kRequired).substr(1);
  DecodeContext context;
  const Style v = decodeJsonText<Style>(text, context);
  EXPECT_TRUE(context.needsRewrite);
  EXPECT_EQ(v.iconShader, std::nullopt);
  EXPECT_EQ(v.hue, 12);
}

// Replacing a file by renaming a new one over it changes the inode number behind the path, which a
// comparison of contents would miss. EXPECT_EQ is used because the ASSERT macros need a function
// returning void.
ino_t inode(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_ino;
}

TEST(Style, AppearanceFileLosesTheRetiredShaderOnce) {
  // The second style names the retired effect without strength or motion; it must still be
  // dropped, not reported as incomplete.
  const std::string list = std::string("[") + kRequired + R"(,{"iconShader":{"effect":"Rubber Stamp"},)" +
                           std::string(kRequired).substr(1) + "]";
  testing::TestFolder folder;
  const std::string path = folder.file("local-apps.json");
  writeFileAtomically(path, list);
  EXPECT_EQ(readAppearanceFile<std::vector<Style>>(path), std::vector<Style>(2));
  EXPECT_EQ(readFileBytes(path), std::string("[") + kRequired + "," + kRequired + "]");
  // The first read has already cleaned the file, so a second read must find nothing to change and
  // leave the same inode in place.
  const ino_t rewritten = inode(path);
  EXPECT_EQ(readAppearanceFile<std::vector<Style>>(path), std::vector<Style>(2));
  EXPECT_EQ(inode(path), rewritten);

  // When the rewrite cannot be made the file fails to load and stays as it was.
  const std::string locked = folder.file(std::string(250, 's'));
  // The 250-character name fits the 255-byte limit usual for file names, so the file can be
  // created directly, but a name more than five bytes longer cannot.
  std::FILE* f = std::fopen(locked.c_str(), "w");
  ASSERT_TRUE(f);
  std::fputs(list.c_str(), f);
  // Closing flushes the buffered text, so the read below sees the whole list.
  std::fclose(f);
  EXPECT_THROW(readAppearanceFile<std::vector<Style>>(locked), FileError);
  EXPECT_EQ(readFileBytes(locked), list);
}

TEST(Style, InitialStyles) {
  const Style claude = Style::initial(Product::claude);
  EXPECT_EQ(claude.r, 0.55);
  EXPECT_EQ(claude.g, 0.17);
  EXPECT_EQ(claude.b, 0.045);
  EXPECT_EQ(claude.opacity, 0.77);
  EXPECT_EQ(claude.hidesUsage, true);
  for (Product product : {Product::chat, Product::cursor}) {
    Style expected;
    expected.hidesUsage = true;
    EXPECT_EQ(Style::initial(product), expected);
  }
}

// An explicit artworkSource wins; otherwise a custom icon selects custom, and no icon selects
// original. The last step keeps the icon set to show that the choice overrides it.
TEST(Style, SourceFollowsTheCustomIconUnlessChosen) {
  Style s;
  EXPECT_EQ(s.source(), ArtworkSource::original);
  s.customIcon = QByteArray("png");
  EXPECT_EQ(s.source(), ArtworkSource::custom);
  s.artworkSource = ArtworkSource::original;
  EXPECT_EQ(s.source(), ArtworkSource::original);
}

TEST(Style, TintFlagsAndSelectedTint) {
  const AnimationTint fallback{0.38, 0.65, 1.0};
  const AnimationTint orange{1, 0.5, 0};
  // tintEnabled decides hasTint when set; otherwise a tint or a non-zero hue does. NaN differs
  // from zero, so it counts as a tint but yields the fallback colour. selectedTint ignores the
  // switch: the row with false still returns orange.
  const struct {
    std::optional<bool> enabled;
    std::optional<AnimationTint> tint;
    std::optional<double> hue;
    bool hasTint;
    std::optional<AnimationTint> selected;  // unset: a colour made from the hue
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, false, fallback},
      {std::nullopt, std::nullopt, 0.0, false, fallback},
      {std::nullopt, std::nullopt, 30.0, true, std::nullopt},
      {std::nullopt, std::nullopt, std::nan(""), true, fallback},
      {std::nullopt, orange, 30.0, true, orange},
      {false, orange, 30.0, false, orange},
      {true, std::nullopt, std::nullopt, true, fallback},
  };
  for (const auto& c : cases) {
    Style s;
    s.tintEnabled = c.enabled;
    s.artworkTint = c.tint;
    s.hue = c.hue;
    EXPECT_EQ(s.hasTint(), c.hasTint) << c.hue.value_or(-1);
    if (c.selected) {
      EXPECT_EQ(s.selectedTint(), *c.selected) << c.hue.value_or(-1);
    }
  }
  // Hue 0 maps to the hue fraction 0.5 (cyan); a full turn more is the same colour.
  Style s;
  // Exactly 0 would mean no hue and return the fallback, so a tiny value stands in for it.
  s.hue = 0.0001;
  const AnimationTint cyan = s.selectedTint();
  EXPECT_NEAR(cyan.red, 0.14, 1e-3);
  EXPECT_NEAR(cyan.green, 1, 1e-3);
  EXPECT_NEAR(cyan.blue, 1, 1e-3);
  EXPECT_FALSE(cyan.end);
  s.hue = 360.0001;
  EXPECT_EQ(s.selectedTint(), cyan);
}

TEST(Style, CurrentTreatmentIsDerivedUntilWritten) {
  Style s;
  EXPECT_EQ(s.currentTreatment(), ArtworkTreatment{});
  s.artworkTint = AnimationTint{1, 0, 0};
  EXPECT_EQ(s.currentTreatment().mode, ArtworkColorMode::tint);
  EXPECT_EQ(s.currentTreatment().dark, InkColor::midnight);
  // Writing a default treatment is a choice of its own: the optional is now filled, and the mode
  // reads original instead of being derived from the red tint.
  s.setCurrentTreatment(ArtworkTreatment{});
  EXPECT_EQ(s.treatment, ArtworkTreatment{});
  EXPECT_EQ(s.currentTreatment().mode, ArtworkColorMode::original);
}

TEST(Style, WaterDarknessAndColour) {
  // A set darkness is limited to 0…1 and beats deepWater, so 1.7 gives 1 and 0.3 stays. NaN gives
  // 0 even with deep water on; the 0.55 applies when no darkness is stored.
  const struct {
    std::optional<double> darkness;
    std::optional<bool> deep;
    double liquid;
  } cases[] = {
      {1.7, std::nullopt, 1},     {-0.2, true, 0},          {std::nan(""), true, 0},
      {std::nullopt, true, 0.55}, {std::nullopt, false, 0}, {std::nullopt, std::nullopt, 0},
      {0.3, true, 0.3},
  };
  for (const auto& c : cases) {
    Style s;
    s.waterDarkness = c.darkness;
    s.deepWater = c.deep;
    EXPECT_EQ(s.liquidDarkness(), c.liquid) << c.darkness.value_or(-1);
  }
  Style s;
  EXPECT_EQ(s.liquidColor(), s.liquidBaseColor());
  // QColor keeps 16 bits per RGB channel, so 0.90 is not held exactly and needs a tolerance.
  EXPECT_NEAR(s.liquidBaseColor().blueF(), 0.90, 1e-4);
  s.waterColor = GradientStop{1, 0.5, 0};
  s.waterDarkness = 1;
  const QColor dark = s.liquidColor();
  // At full darkness a channel c becomes c * (0.47 * c + 0.24): 1 gives 0.71, 0.5 gives 0.2375 and
  // 0 stays 0.
  EXPECT_NEAR(dark.redF(), 0.71, 1e-4);
  EXPECT_NEAR(dark.greenF(), 0.5 * (0.47 * 0.5 + 0.24), 1e-4);
  EXPECT_EQ(dark.blueF(), 0);
  EXPECT_EQ(dark.alphaF(), 1);
}

TEST(Style, UsageDerivations) {
  Style s;
  EXPECT_EQ(s.displayedPercent(30), 30);
  s.showsRemaining = true;
  EXPECT_EQ(s.displayedPercent(30), 70);
  // The remainder is not clamped: 100 - 130 gives -30.
  EXPECT_EQ(s.displayedPercent(130), -30);
  s.waterEnabled = true;
  EXPECT_TRUE(s.usesWater());
  // Hiding usage also switches the water off, although waterEnabled stays true.
  s.hidesUsage = true;
  EXPECT_FALSE(s.showsUsage());
  EXPECT_FALSE(s.usesWater());

  // The paint is spread over r, g, b, usageEnd and usageDirection, and usagePaint puts it together
  // again. Opacity is not part of it and keeps its 0.62.
  s.setUsagePaint(AnimationTint{0.1, 0.2, 0.3, GradientStop{1, 1, 1}, GradientDirection::down});
  EXPECT_EQ(s.r, 0.1);
  EXPECT_EQ(s.usageEnd, (GradientStop{1, 1, 1}));
  EXPECT_EQ(s.opacity, 0.62);
  EXPECT_EQ(s.usagePaint(), (AnimationTint{0.1, 0.2, 0.3, GradientStop{1, 1, 1}, GradientDirection::down}));
  // A plain paint must clear the end and the direction, or the old gradient would survive.
  s.setUsagePaint(AnimationTint{});
  EXPECT_EQ(s.usageEnd, std::nullopt);
  EXPECT_EQ(s.usageDirection, std::nullopt);
}

TEST(Style, AnimationForAProduct) {
  using A = ThinkingAnimation;
  // legacyTracer depends on the product: continuous for chat, tracer for the others and for no
  // product. A tracer stored under its present name stays a tracer for chat too.
  const struct {
    std::optional<A> stored;
    std::optional<Product> product;
    A shown;
  } cases[] = {
      {std::nullopt, Product::chat, A::sweep},       {A::legacyTracer, Product::chat, A::continuous},
      {A::legacyTracer, Product::claude, A::tracer}, {A::legacyTracer, Product::cursor, A::tracer},
      {A::legacyTracer, std::nullopt, A::tracer},    {A::none, Product::chat, A::none},
      {A::tracer, Product::chat, A::tracer},
  };
  for (const auto& c : cases) {
    Style s;
    s.thinkingAnimation = c.stored;
    EXPECT_EQ(s.animation(c.product), c.shown);
  }
  EXPECT_EQ(Style().tint(), AnimationTint{});
}

}  // namespace
}  // namespace kd
