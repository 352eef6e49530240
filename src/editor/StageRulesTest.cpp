/*
 * Checks the stage rules mostly through tables, where each row names a selection, the other inputs
 * and the expected result, and the row's name is printed on failure. StageSelection only points to
 * its app, so the apps are locals declared ahead of the table that uses them. Rows fill its fields
 * by position (localApp, profileSelected, restored, appURLKnown, originalDecodes, hasBase) and
 * leave trailing ones at their defaults, so reordering those fields would change what the rows
 * mean.
 */
#include "editor/StageRules.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

// Default options are enough here: the rules test whether mailActivity is set, not what it holds.
// The same goes for the two helpers below.
LocalApp mailApp() {
  LocalApp app;
  app.mailActivity = MailOptions{};
  return app;
}
LocalApp messagesApp() {
  LocalApp app;
  app.messages = MessagesOptions{};
  return app;
}
LocalApp safariApp() {
  LocalApp app;
  app.safariCompass = SafariCompass{};
  return app;
}
LocalApp decorated(std::set<Foliage> foliage, bool lights) {
  LocalApp app;
  DressUp dressUp;
  dressUp.lights = lights;
  // An empty set would leave foliage unset, which stageHint treats as no foliage at all.
  if (!foliage.empty()) dressUp.foliage = std::move(foliage);
  app.style.dressUp = dressUp;
  return app;
}

// The steps share one backdrop, so their order matters: "Wallpaper" after "Dark" must leave dark
// true, and after "Light" must leave it false.
TEST(StageRulesTest, BackdropChoiceKeepsTheLastLightOrDarkUnderTheWallpaper) {
  StageBackdrop backdrop;
  EXPECT_EQ(backdropChoice(backdrop), "Dark");
  struct Step {
    const char* choose;
    bool wallpaper, dark;
  };
  const Step steps[] = {{"Dark", false, true},
                        {"Wallpaper", true, true},
                        {"Light", false, false},
                        {"Wallpaper", true, false},
                        {"Dark", false, true}};
  for (const Step& s : steps) {
    setBackdropChoice(backdrop, s.choose);
    EXPECT_EQ(backdrop, (StageBackdrop{s.wallpaper, s.dark})) << s.choose;
    // Reading the choice back must give the string just set, also when the dark flag is still true
    // under the wallpaper.
    EXPECT_EQ(backdropChoice(backdrop), s.choose);
  }
}

TEST(StageRulesTest, CardHeightSwitchesAt700) {
  EXPECT_EQ(stageCardHeight(699), 310);
  // 699.9 would become 700 if the height were rounded before the comparison, and the card would
  // then be 338 high.
  EXPECT_EQ(stageCardHeight(699.9), 310);
  EXPECT_EQ(stageCardHeight(700), 338);
  EXPECT_EQ(stageCardHeight(1200), 338);
}

TEST(StageRulesTest, CardContentTakesTheFirstCaseThatApplies) {
  const LocalApp mail = mailApp(), messages = messagesApp(), safari = safariApp(), plain;
  // With both options set and an original that does not decode, the mail case is passed over and
  // messages must be found next.
  LocalApp mailAndMessages = mailApp();
  mailAndMessages.messages = MessagesOptions{};
  struct Case {
    const char* name;
    StageSelection selection;
    CardContent content;
    // Expected apart from the content, because the share button follows only restored and hasBase.
    // The messages row has live content but no base and so no button; the restored rows have a
    // base and still no button.
    bool share;
  };
  // The second row is restored but its application is not known, so it must reach composed through
  // its base artwork. The last row has neither an app nor a base, which leaves only the install
  // text.
  const Case cases[] = {
      {"restored with URL", {&mail, false, true, true, true, true}, CardContent::restoredIcon, false},
      {"restored without URL falls through", {&plain, false, true, false, false, true}, CardContent::composed, false},
      {"mail with its icon", {&mail, false, false, true, true, true}, CardContent::mail, true},
      {"mail whose icon does not decode", {&mail, false, false, true, false, true}, CardContent::composed, true},
      {"undecodable mail that also has messages",
       {&mailAndMessages, false, false, true, false, true},
       CardContent::messages,
       true},
      {"messages", {&messages, false, false, true, false, false}, CardContent::messages, false},
      {"safari", {&safari, false, false, true, false, true}, CardContent::safari, true},
      {"live profile", {nullptr, true, false, true, false, true}, CardContent::composed, true},
      {"nothing to preview", {nullptr, true, false, false, false, false}, CardContent::installText, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cardContent(c.selection), c.content) << c.name;
    EXPECT_EQ(showsShareButton(c.selection), c.share) << c.name;
  }
  EXPECT_EQ(installText("Claude"), "Install Claude to preview its icon.");
}

TEST(StageRulesTest, HintFollowsTheSectionOpenedLast) {
  const LocalApp laurels = decorated({Foliage::laurels}, false);
  const LocalApp ivyAndLights = decorated({Foliage::ivy}, true);
  const LocalApp pine = decorated({Foliage::pine}, false);
  // Laurels are included so that the wire hint in its row also shows that laurels do not count as
  // a sprig.
  const LocalApp lights = decorated({Foliage::laurels}, true);
  const LocalApp mail = mailApp();
  Style emblem;
  // The bytes need not be a real image, since stageHint only tests whether an emblem is there.
  emblem.emblem = QByteArray("png");
  const Style plain;
  const std::string sprig = "Drag the sprig to move, a corner to resize, or the arrow to rotate.";
  const std::string wire = "Click the wire to add a point. Drag to shape it or right-click to remove.";
  const std::string drag = "Drag the emblem to move it or a corner to resize it";
  const std::string drop = "Drop a PNG, ICNS, or .icon here";
  struct Case {
    const char* name;
    StageSelection selection;
    const Style* style;
    std::optional<std::string_view> section;
    std::optional<std::string> hint;
  };
  // The restored and mail rows are given an emblem, which would produce a hint by itself, so an
  // empty result shows that the early return comes first. The rows for another section and for no
  // section use the pine app, whose sprig hint must stay away unless "Dress Up" was opened last.
  const Case cases[] = {
      {"restored", {&pine, false, true}, &emblem, "Dress Up", std::nullopt},
      {"live mail app", {&mail}, &emblem, "Dress Up", std::nullopt},
      {"sprig wins over wire", {&ivyAndLights}, &plain, "Dress Up", sprig},
      {"pine", {&pine}, &plain, "Dress Up", sprig},
      {"laurels with lights", {&lights}, &plain, "Dress Up", wire},
      {"laurels alone fall back to the emblem", {&laurels}, &emblem, "Dress Up", drag},
      {"laurels alone fall back to the drop", {&laurels}, &plain, "Dress Up", drop},
      {"another section opened last", {&pine}, &plain, "Badges", drop},
      {"no section", {&pine}, &emblem, std::nullopt, drag},
      {"live profile", {nullptr, true}, &plain, "Dress Up", drop},
  };
  for (const Case& c : cases) EXPECT_EQ(stageHint(c.selection, *c.style, c.section), c.hint) << c.name;
}

TEST(StageRulesTest, SwitchesShowForTheirSelections) {
  Style usage;
  usage.hidesUsage = false;
  // The rows below rely on this style showing usage, so the test stops here if it does not.
  ASSERT_TRUE(usage.showsUsage());
  Style hidden;
  hidden.hidesUsage = true;
  // Copied from the style that shows usage, so only the artwork source differs from it.
  Style custom = usage;
  custom.artworkSource = ArtworkSource::custom;
  const LocalApp mail = mailApp(), plain;
  struct Case {
    const char* name;
    StageSelection selection;
    const Style* style;
    bool sample;
    StageSwitches shown;
  };
  // The expected values read mailPicker, exampleSwitch, exampleRow. The local app row gets the
  // slider without the switch, and the custom artwork row loses the mail picker although its app
  // still has mail activity.
  const Case cases[] = {
      {"profile with usage", {nullptr, true}, &usage, false, {false, true, false}},
      {"profile with the example on", {nullptr, true}, &usage, true, {false, true, true}},
      {"local app with usage", {&plain}, &usage, true, {false, false, true}},
      {"usage hidden", {nullptr, true}, &hidden, true, {false, false, false}},
      {"restored", {nullptr, true, true}, &usage, true, {false, false, false}},
      {"mail", {&mail}, &hidden, false, {true, false, false}},
      {"mail with custom artwork", {&mail}, &custom, false, {false, false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(stageSwitches(c.selection, *c.style, c.sample), c.shown) << c.name;
}

TEST(StageRulesTest, ExamplePercentShowsTheDisplayedShareRounded) {
  Style remaining;
  remaining.showsRemaining = true;
  const Style used;
  EXPECT_EQ(examplePercentText(remaining, 47), "53%");
  EXPECT_EQ(examplePercentText(used, 47), "47%");
  // A half rounds up to 48. The next line rounds after the share is turned round: 100 - 0.4 is
  // 99.6, shown as 100.
  EXPECT_EQ(examplePercentText(used, 47.5), "48%");
  EXPECT_EQ(examplePercentText(remaining, 0.4), "100%");
}

TEST(StageRulesTest, DropTakesOneCustomIconFileOnly) {
  const LocalApp plain, mail = mailApp(), messages = messagesApp(), safari = safariApp();
  const QUrl png = QUrl::fromLocalFile("/tmp/a.png");
  struct Case {
    const char* name;
    StageSelection selection;
    bool importing;
    QList<QUrl> urls;
    DropVerdict verdict;
  };
  // None of these files has to exist, because the verdict rests on the URL alone. The web address
  // ends in .png and is still refused, so being a local file counts as well as the extension. The
  // safari row is both importing and given a web address, each a ground for refusal, yet expects
  // ignored: the selection is judged before the drop.
  const Case cases[] = {
      {"one png", {&plain}, false, {png}, DropVerdict::imported},
      {"capital extension", {&plain}, false, {QUrl::fromLocalFile("/tmp/ICON.PNG")}, DropVerdict::imported},
      {"icns", {nullptr, true}, false, {QUrl::fromLocalFile("/tmp/a.icns")}, DropVerdict::imported},
      {"icon document", {&plain}, false, {QUrl::fromLocalFile("/tmp/Glyph.icon")}, DropVerdict::imported},
      {"two files", {&plain}, false, {png, QUrl::fromLocalFile("/tmp/b.png")}, DropVerdict::refused},
      {"web address", {&plain}, false, {QUrl("https://example.com/a.png")}, DropVerdict::refused},
      {"jpeg", {&plain}, false, {QUrl::fromLocalFile("/tmp/a.jpg")}, DropVerdict::refused},
      {"no extension", {&plain}, false, {QUrl::fromLocalFile("/tmp/png")}, DropVerdict::refused},
      {"while importing", {&plain}, true, {png}, DropVerdict::refused},
      {"nothing", {&plain}, false, {}, DropVerdict::refused},
      {"mail", {&mail}, false, {png}, DropVerdict::ignored},
      {"messages", {&messages}, false, {png}, DropVerdict::ignored},
      {"safari", {&safari}, true, {QUrl("https://x")}, DropVerdict::ignored},
      {"restored", {&plain, false, true}, false, {png}, DropVerdict::ignored},
  };
  for (const Case& c : cases) EXPECT_EQ(dropVerdict(c.selection, c.importing, c.urls), c.verdict) << c.name;
}

}  // namespace
}  // namespace kd
