/*
 * Checks the decoration record from three sides: its JSON form, the questions it answers about
 * itself, and the edits made to its wire. Nearly every test is a table of rows with an input and
 * the expected outcome, run through one loop, so a new case is usually just a new row. Values are
 * compared whole with the defaulted operator==, which tells an absent optional from an empty
 * container or a false, and many rows depend on that difference. Two helpers build the inputs: one
 * assembles JSON text around the required keys, the other makes wire knots that differ only by id.
 * The tests share no state and can run in any order.
 */
#include "decorations/DressUp.h"

#include "json/JsonFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace kd {
namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// The JSON text of a DressUp object: the six keys that are always written, with
// `changes` replacing their values or appended after them, and `dropped` left out.
std::string dressUpText(const Members& changes, const std::string& dropped = {}) {
  // These values are those of a default DressUp, so the text without changes decodes to DressUp{}
  // and a test names only what it alters.
  Members members = {{"lights", "false"},           {"eyes", "false"}, {"palette", R"("Multicolor")"},
                     {"expression", R"("Googly")"}, {"hanging", "0"},  {"motion", R"("Automatic")"}};
  for (const auto& change : changes) {
    // A key already in the list gets its value replaced, so the text never holds that key twice: a
    // change of "lights" to "1" yields one "lights" member, in its old place.
    auto it = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == change.first; });
    if (it != members.end()) {
      it->second = change.second;
    } else {
      members.push_back(change);
    }
  }
  std::string text = "{";
  for (const auto& [key, value] : members) {
    if (key == dropped) continue;
    // The text holds just the opening brace, size 1, until the first member is added, so a comma
    // goes before each later member only. The parentheses around the key part make it a
    // std::string first; without them two plain character pointers would be added, which does not
    // compile.
    text += (text.size() > 1 ? "," : "") + ("\"" + key + "\":") + value;
  }
  return text + "}";
}

// All fields except the id are the same, so in the removal tests the knots can be told apart by id
// alone.
WireKnot knot(int id) { return WireKnot{id, 2, 0.5, 0.25, 0.75, std::nullopt}; }

TEST(DressUp, JsonFormWritesKeysInFieldOrderAndReadsItBack) {
  // Every field is set, and each optional one is present. The containers are filled out of order
  // on purpose: {7, 3} must come out as [3,7] and pine before ivy as ["Ivy","Pine"], because
  // std::set sorts. The second knot has no initialOffset, so that key must be missing from its
  // text. The hanging value is the largest a 32-bit unsigned integer holds. Designated
  // initialisers must follow the declaration order, so a new field goes at its matching place
  // here.
  const DressUp everything{
      .lights = true,
      .eyes = true,
      .eyePositions = std::map<int, QPointF>{{0, {30, 60}}, {1, {70.5, 60}}},
      .snow = true,
      .construction = false,
      .snowCap = true,
      .confetti = false,
      .confettiCount = 40,
      .confettiSize = 1.5,
      .foliage = std::set{Foliage::pine, Foliage::ivy},
      .sprigPlacements = std::map<Foliage, SprigPlacement>{{Foliage::ivy, {{20, 30}, 0.5, std::nullopt}},
                                                           {Foliage::pine, {{80, 25}, -1, 1.25}}},
      .palette = LightPalette::warm,
      .lightPattern = LightPattern::blink,
      .expression = EyeStyle::sleepy,
      .drape = LightDrape::double_,
      .hangingSide = HangingSide::right,
      .bulbSize = 0.78,
      .bulbSpacing = 0.72,
      .slack = 0.18,
      .wireOffsets = std::map<int, QPointF>{{-3, {1.5, -2}}, {4, {0, 1}}},
      .insertedPoints = std::vector{WireKnot{-1, 2, 0.5, 0.25, 0.75, QPointF(0.5, -1)}, WireKnot{-2, 4, 0.1, 0, 0.3}},
      .removedPoints = std::set{7, 3},
      .hanging = 4294967295u,
      .motion = ShaderMotion::interaction,
  };
  const struct {
    DressUp value;
    // Compared character by character, so key order, number form and the lack of spaces all count.
    // Sprig placements are written as one flat array in which kind and placement alternate, while
    // maps with integer keys become objects with the number as a string key.
    std::string text;
  } cases[] = {
      {DressUp{},
       R"({"lights":false,"eyes":false,"palette":"Multicolor","expression":"Googly","hanging":0,"motion":"Automatic"})"},
      // A present false is kept apart from absent.
      {DressUp{.confetti = false},
       R"({"lights":false,"eyes":false,"confetti":false,"palette":"Multicolor","expression":"Googly","hanging":0,)"
       R"("motion":"Automatic"})"},
      {DressUp{.sprigPlacements = std::map<Foliage, SprigPlacement>{{Foliage::ivy, {{20, 30}, 0.5, 2}}}},
       R"({"lights":false,"eyes":false,"sprigPlacements":["Ivy",{"center":[20,30],"angle":0.5,"scale":2}],)"
       R"("palette":"Multicolor","expression":"Googly","hanging":0,"motion":"Automatic"})"},
      {everything,
       R"({"lights":true,"eyes":true,"eyePositions":{"0":[30,60],"1":[70.5,60]},"snow":true,"construction":false,)"
       R"("snowCap":true,"confetti":false,"confettiCount":40,"confettiSize":1.5,"foliage":["Ivy","Pine"],)"
       R"("sprigPlacements":["Ivy",{"center":[20,30],"angle":0.5},"Pine",{"center":[80,25],"angle":-1,"scale":1.25}],)"
       R"("palette":"Warm White","lightPattern":"Blink","expression":"Sleepy","drape":"Double Wrap",)"
       R"("hangingSide":"Right","bulbSize":0.78,"bulbSpacing":0.72,"slack":0.18,"wireOffsets":{"-3":[1.5,-2],"4":[0,1]},)"
       R"("insertedPoints":[{"id":-1,"span":2,"t":0.5,"lower":0.25,"upper":0.75,"initialOffset":[0.5,-1]},)"
       R"({"id":-2,"span":4,"t":0.1,"lower":0,"upper":0.3}],"removedPoints":[3,7],"hanging":4294967295,)"
       R"("motion":"On Interaction"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeJsonText(c.value), c.text);
    // Reading the same text back must give an equal record, which shows that writing loses
    // nothing, including which optionals were absent.
    EXPECT_EQ(decodeJsonText<DressUp>(c.text), c.value) << c.text;
  }
}

TEST(DressUp, DecodingTakesNullAsAbsentIgnoresUnknownKeysAndAnyOrder) {
  Members nulls;
  // These are the eighteen optional fields of DressUp. The list is kept by hand, so a new optional
  // field has to be added here to be covered.
  for (const char* key : {"eyePositions", "snow", "construction", "snowCap", "confetti", "confettiCount",
                          "confettiSize", "foliage", "sprigPlacements", "lightPattern", "drape", "hangingSide",
                          "bulbSize", "bulbSpacing", "slack", "wireOffsets", "insertedPoints", "removedPoints"}) {
    nulls.emplace_back(key, "null");
  }
  // The second row shuffles the keys and carries an unknown "future" member with nested content,
  // which must be skipped as a whole. The last row does the same shuffle inside a knot and gives
  // it a null initialOffset, so the rules for absent values and key order hold for nested records
  // too.
  const struct {
    std::string text;
    DressUp value;
  } cases[] = {
      {dressUpText(nulls), DressUp{}},
      {R"({"motion":"Still","future":{"glitter":[1,2]},"hanging":3,"expression":"Button","palette":"Multicolor",)"
       R"("eyes":true,"lights":false})",
       DressUp{.eyes = true, .expression = EyeStyle::button, .hanging = 3, .motion = ShaderMotion::still}},
      // Sets read in any order, repeats collapse; a repeated sprig kind keeps its last pose.
      {dressUpText({{"foliage", R"(["Pine","Laurels","Pine"])"},
                    {"removedPoints", "[7,3,7]"},
                    {"sprigPlacements", R"(["Pine",{"center":[1,2],"angle":0},"Pine",{"center":[3,4],"angle":1}])"}}),
       DressUp{.foliage = std::set{Foliage::laurels, Foliage::pine},
               .sprigPlacements = std::map<Foliage, SprigPlacement>{{Foliage::pine, {{3, 4}, 1, std::nullopt}}},
               .removedPoints = std::set{3, 7}}},
      {dressUpText({{"insertedPoints", R"([{"upper":1,"lower":0,"t":0.5,"span":6,"id":-4,"initialOffset":null}])"}}),
       DressUp{.insertedPoints = std::vector{WireKnot{-4, 6, 0.5, 0, 1}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeJsonText<DressUp>(c.text), c.value) << c.text;
}

TEST(DressUp, MissingRequiredKeysFailTheRecord) {
  for (const char* key : {"lights", "eyes", "palette", "expression", "hanging", "motion"}) {
    try {
      // Everything but the one key is present and valid, so the error can only come from its
      // absence.
      decodeJsonText<DressUp>(dressUpText({}, key));
      ADD_FAILURE() << "decoded without " << key;
    } catch (const JsonError& e) {
      // The message is the key followed by the reason, for example "eyes: missing".
      EXPECT_EQ(e.what(), std::string(key) + ": missing");
    }
  }
}

TEST(DressUp, MalformedValuesFailNamingTheKeyPath) {
  // Errors carry the path to the faulty value: a dot before an object key, brackets around an
  // array index, as in "insertedPoints[0].upper". The index counts raw array elements, so in the
  // alternating sprig array the first kind is [0] and its placement [1]. Enumeration texts match
  // by exact case, hence "multicolor" fails. For hanging, 4294967296 is one more than 32 bits can
  // hold.
  const struct {
    Members changes;
    const char* error;
  } cases[] = {
      {{{"lights", "1"}}, "lights: expected true or false"},
      {{{"palette", R"("multicolor")"}}, R"(palette: unknown value "multicolor")"},
      {{{"motion", R"("Animate")"}}, R"(motion: unknown value "Animate")"},
      {{{"hanging", "-1"}}, "hanging: integer out of range"},
      {{{"hanging", "4294967296"}}, "hanging: integer out of range"},
      {{{"hanging", "1.5"}}, "hanging: expected an integer"},
      {{{"snow", R"("true")"}}, "snow: expected true or false"},
      {{{"confettiCount", "2.5"}}, "confettiCount: expected an integer"},
      {{{"drape", R"("Double wrap")"}}, R"(drape: unknown value "Double wrap")"},
      {{{"eyePositions", R"({"left":[1,2]})"}}, "eyePositions.left: expected an integer key"},
      {{{"eyePositions", R"({"0":[1]})"}}, "eyePositions.0: expected a point [x, y]"},
      {{{"wireOffsets", R"({"-3":[1,"2"]})"}}, "wireOffsets.-3: expected a number"},
      {{{"wireOffsets", "[[1,2]]"}}, "wireOffsets: expected an object"},
      {{{"foliage", R"(["Ivy","ivy"])"}}, R"(foliage[1]: unknown value "ivy")"},
      {{{"sprigPlacements", R"({"Ivy":{"center":[1,2],"angle":0}})"}}, "sprigPlacements: expected an array"},
      {{{"sprigPlacements", R"(["Ivy"])"}}, "sprigPlacements: expected pairs of foliage and placement"},
      {{{"sprigPlacements", R"(["Moss",{"center":[1,2],"angle":0}])"}}, R"(sprigPlacements[0]: unknown value "Moss")"},
      {{{"sprigPlacements", R"(["Ivy",{"center":[1,2]}])"}}, "sprigPlacements[1].angle: missing"},
      {{{"insertedPoints", R"([{"id":-1,"span":2,"t":0.5,"lower":0.2}])"}}, "insertedPoints[0].upper: missing"},
      {{{"insertedPoints", R"([{"id":-1,"span":2,"t":0.5,"lower":0,"upper":1,"initialOffset":5}])"}},
       "insertedPoints[0].initialOffset: expected a point [x, y]"},
      {{{"removedPoints", R"([1,"2"])"}}, "removedPoints[1]: expected an integer"},
  };
  for (const auto& c : cases) {
    // The rest of the record stays valid, so the changed value is the only thing that can fail.
    const std::string text = dressUpText(c.changes);
    try {
      decodeJsonText<DressUp>(text);
      ADD_FAILURE() << "decoded " << text;
    } catch (const JsonError& e) {
      EXPECT_STREQ(e.what(), c.error) << text;
    }
  }
  // For a document that is no object at all only the exception type is checked, not its wording.
  EXPECT_THROW(decodeJsonText<DressUp>("[]"), JsonError);
}

// The stored texts are the file format and the picker labels, in picker order.
TEST(DressUp, EnumerationsKeepTheirStoredTextsInPickerOrder) {
  // The parameter has no name because its value is unused; it only lets the compiler deduce which
  // enumeration to list.
  auto joined = []<class E>(E) {
    std::string text;
    for (const E value : allCases<E>()) text += std::string(text.empty() ? "" : "|") + std::string(rawValue(value));
    return text;
  };
  EXPECT_EQ(joined(LightPalette{}), "Multicolor|Warm White");
  EXPECT_EQ(joined(LightPattern{}), "Steady|Twinkle|Blink");
  EXPECT_EQ(joined(HangingSide{}), "Automatic|Left|Right");
  EXPECT_EQ(joined(EyeStyle{}), "Googly|Sleepy|Button");
  // The same order is the cycle a re-hang steps through, as the re-hang test further down expects.
  EXPECT_EQ(joined(LightDrape{}), "Corner Wrap|Single Wrap|Double Wrap|Loose Corner");
  // Sets and maps keyed by Foliage sort by the enumerators, which are declared in this order too,
  // so reordering them would also change the expected JSON arrays and the summary label.
  EXPECT_EQ(joined(Foliage{}), "Laurels|Ivy|Pine");
}

TEST(DressUp, SummaryAndAnimationFollowWhatIsOn) {
  // Lights count as able to move even when steady, but steady lights alone need no frames; adding
  // eyes makes canAnimate true again. An absent pattern reads as twinkle and so animates. Still
  // motion turns canAnimate off but leaves hasMotion on, and foliage alone does not animate even
  // under always. False flags and an empty foliage set count as nothing worn. The label says
  // "String Lights" when lights are alone and the shorter "Lights" when joined with others.
  const struct {
    DressUp value;
    bool active, hasMotion, canAnimate;
    const char* label;
  } cases[] = {
      {DressUp{}, false, false, false, "None"},
      {DressUp{.snow = false, .construction = false, .snowCap = false, .confetti = false}, false, false, false, "None"},
      {DressUp{.foliage = std::set<Foliage>{}}, false, false, false, "None"},
      {DressUp{.lights = true}, true, true, true, "String Lights"},
      {DressUp{.lights = true, .lightPattern = LightPattern::steady}, true, true, false, "String Lights"},
      {DressUp{.lights = true, .lightPattern = LightPattern::blink, .motion = ShaderMotion::still}, true, true, false,
       "String Lights"},
      {DressUp{.lights = true, .eyes = true, .lightPattern = LightPattern::steady}, true, true, true, "Lights + Eyes"},
      {DressUp{.snowCap = true, .confetti = true, .foliage = std::set{Foliage::pine}}, true, true, true,
       "Snow Cap + Confetti + Pine"},
      {DressUp{.foliage = std::set{Foliage::laurels}, .motion = ShaderMotion::always}, true, false, false, "Laurels"},
      {DressUp{.snow = true, .motion = ShaderMotion::interaction}, true, true, true, "Snow Globe"},
      {DressUp{.construction = true, .motion = ShaderMotion::still}, true, true, false, "Under Construction"},
      {DressUp{.lights = true,
               .eyes = true,
               .snow = true,
               .construction = true,
               .snowCap = true,
               .confetti = true,
               .foliage = std::set{Foliage::pine, Foliage::ivy, Foliage::laurels}},
       true, true, true,
       "Snow Cap + Lights + Eyes + Snow Globe + Under Construction + Confetti + Laurels + Ivy + Pine"},
  };
  for (const auto& c : cases) {
    // The record's JSON serves only to name the failing row in the output.
    const std::string text = encodeJsonText(c.value);
    EXPECT_EQ(c.value.active(), c.active) << text;
    EXPECT_EQ(c.value.hasMotion(), c.hasMotion) << text;
    EXPECT_EQ(c.value.canAnimate(), c.canAnimate) << text;
    EXPECT_EQ(c.value.label(), c.label) << text;
  }
}

TEST(DressUp, RemovingAWirePointTouchesOnlyWhatItMust) {
  // One offset belongs to an added point, with a negative id, and one to a built-in point.
  const std::map<int, QPointF> offsets{{-2, {1, 1}}, {3, {2, 2}}};
  // A negative id drops every knot with that id, here both copies of -2, and never touches
  // removedPoints; an id that matches nothing, such as -7, changes nothing. Ids from 0 up are
  // recorded in removedPoints even when they had no offset, joining those already there: {2}
  // becomes {2, 3}. Removing the last knot leaves an empty vector, not an absent one, and the
  // comparison tells the two apart.
  const struct {
    DressUp before;
    int id;
    DressUp after;
  } cases[] = {
      {DressUp{.wireOffsets = offsets}, -2, DressUp{.wireOffsets = std::map<int, QPointF>{{3, {2, 2}}}}},
      {DressUp{.insertedPoints = std::vector{knot(-1), knot(-2), knot(-3), knot(-2)}}, -2,
       DressUp{.insertedPoints = std::vector{knot(-1), knot(-3)}}},
      {DressUp{.insertedPoints = std::vector{knot(-1)}}, -1, DressUp{.insertedPoints = std::vector<WireKnot>{}}},
      {DressUp{.insertedPoints = std::vector{knot(-1)}}, -7, DressUp{.insertedPoints = std::vector{knot(-1)}}},
      {DressUp{.wireOffsets = offsets, .insertedPoints = std::vector{knot(-1)}}, 5,
       DressUp{.wireOffsets = offsets, .insertedPoints = std::vector{knot(-1)}, .removedPoints = std::set{5}}},
      {DressUp{.wireOffsets = offsets, .removedPoints = std::set{2}}, 3,
       DressUp{.wireOffsets = std::map<int, QPointF>{{-2, {1, 1}}}, .removedPoints = std::set{2, 3}}},
      {DressUp{}, 0, DressUp{.removedPoints = std::set{0}}},
  };
  for (const auto& c : cases) {
    DressUp value = c.before;
    value.removeWirePoint(c.id);
    EXPECT_EQ(value, c.after) << c.id << " in " << encodeJsonText(c.before);
  }
}

TEST(DressUp, WireEditsAreSeenAndForgotten) {
  // Containers that are present but empty are no edits; any one of the three with an entry is
  // enough.
  const struct {
    DressUp value;
    bool edited;
  } cases[] = {
      {DressUp{}, false},
      {DressUp{.wireOffsets = std::map<int, QPointF>{},
               .insertedPoints = std::vector<WireKnot>{},
               .removedPoints = std::set<int>{}},
       false},
      {DressUp{.wireOffsets = std::map<int, QPointF>{{0, {1, 1}}}}, true},
      {DressUp{.insertedPoints = std::vector{knot(-1)}}, true},
      {DressUp{.removedPoints = std::set{4}}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.hasWireEdits(), c.edited) << encodeJsonText(c.value);
    DressUp reset = c.value;
    reset.resetWire();
    // The reset must make the three fields absent rather than merely empty, or the record would
    // differ from DressUp{}. The second row, which starts with empty containers, checks this too.
    EXPECT_EQ(reset, DressUp{});
  }
}

TEST(DressUp, RehangMovesToTheNextDrapeAndCountsUp) {
  // An absent drape is read as single, so its successor is double. The last row wraps twice:
  // corner goes back to edges, and 4294967295 plus one becomes 0, which is well defined for
  // unsigned integers.
  const struct {
    std::optional<LightDrape> drape;
    std::uint32_t hanging;
    LightDrape nextDrape;
    std::uint32_t nextHanging;
  } cases[] = {
      {std::nullopt, 0, LightDrape::double_, 1},
      {LightDrape::edges, 7, LightDrape::single, 8},
      {LightDrape::single, 0, LightDrape::double_, 1},
      {LightDrape::double_, 0, LightDrape::corner, 1},
      {LightDrape::corner, 4294967295u, LightDrape::edges, 0},
  };
  for (const auto& c : cases) {
    // The lights are on so that the comparison also shows that a re-hang leaves unrelated settings
    // alone, while all three kinds of wire edit must vanish.
    DressUp value{.lights = true,
                  .drape = c.drape,
                  .wireOffsets = std::map<int, QPointF>{{1, {1, 1}}},
                  .insertedPoints = std::vector{knot(-1)},
                  .removedPoints = std::set{2},
                  .hanging = c.hanging};
    value.rehang();
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    EXPECT_EQ(value, (DressUp{.lights = true, .drape = c.nextDrape, .hanging = c.nextHanging}));
  }
}

TEST(DressUp, KnotWeightIsASmoothBumpInsideItsStretch) {
  // The peak at 0.4 is off centre, so the two flanks differ in width. The expected values fit 3u²
  // - 2u³, with u running from 0 at the end of the stretch to 1 at the peak: x = 0.1 gives u =
  // 0.25 and 0.1875 - 0.03125 = 0.15625; x = 0.7 gives u = 0.3 / 0.6 = 0.5 and weight 0.5.
  const WireKnot k{-1, 0, 0.4, 0, 1};
  const struct {
    double x, weight;
  } cases[] = {
      {0, 0},   {1, 0},     {-1, 0},    {2, 0},         {std::numeric_limits<double>::quiet_NaN(), 0},
      {0.4, 1}, {0.2, 0.5}, {0.7, 0.5}, {0.1, 0.15625},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(k.weight(c.x), c.weight) << c.x;
  // A knot at the very edge of its stretch divides by nothing.
  EXPECT_DOUBLE_EQ((WireKnot{-1, 0, 0, 0, 1}.weight(0.5)), 0.5);
  // The mirror case: the peak sits on the upper end, so the rising flank fills the whole stretch
  // and its midpoint weighs 0.5.
  EXPECT_DOUBLE_EQ((WireKnot{-1, 0, 1, 0, 1}.weight(0.5)), 0.5);
}

TEST(DressUp, SprigPoseScalesRotatesThenMoves) {
  // Both limits are hit from outside, 5 down to 2 and 0.01 up to 0.15; a value within them passes
  // unchanged.
  const struct {
    std::optional<double> scale;
    double magnification;
  } cases[] = {{5, 2}, {0.01, 0.15}, {std::nullopt, 1}, {1.3, 1.3}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ((SprigPlacement{{}, 0, c.scale}.magnification()), c.magnification);

  // The scale of 5 is clamped to 2. The point (1, 0) becomes (2, 0), a quarter turn makes it (0,
  // 2), and the move gives (10, 22); likewise (0, 1) ends at (8, 20). Any move made before the
  // other two steps would scale and turn the centre as well.
  const QTransform pose = SprigPlacement{{10, 20}, std::numbers::pi / 2, 5}.transform();
  const QPointF right = pose.map(QPointF(1, 0));
  const QPointF up = pose.map(QPointF(0, 1));
  // The cosine of the rounded quarter turn is not exactly zero, so a small tolerance is needed.
  EXPECT_NEAR(right.x(), 10, 1e-12);
  EXPECT_NEAR(right.y(), 22, 1e-12);
  EXPECT_NEAR(up.x(), 8, 1e-12);
  EXPECT_NEAR(up.y(), 20, 1e-12);
}

}  // namespace
}  // namespace kd
