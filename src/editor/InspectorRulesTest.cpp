/*
 * Checks the inspector's rules as plain functions, without building a widget: which rows a
 * selection gets, what each row's summary reads, what a choice writes into a style, which action
 * buttons appear, and which sizes and emoji are offered. Most tests walk a table of named cases,
 * and the name is traced so that a failure tells which case broke. Style choices are compared
 * through their JSON form, because there an absent key and a stored false differ. One test changes
 * the process-wide default locale and sets it back at its end.
 */
#include "editor/ActionBarRules.h"
#include "editor/InspectorChoices.h"
#include "editor/InspectorSections.h"
#include "editor/OpenSections.h"
#include "editor/StyleChoices.h"
#include "json/JsonFile.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QLocale>
#include <boost/json.hpp>

namespace kd {
namespace {

using enum InspectorSection;

// Compares whole lists, so both the presence and the order of the rows are fixed. An empty app
// stands for an AI profile, which is what brings in the usage, countdown and thinking rows.
TEST(InspectorSections, ListsBySelection) {
  Style usageShown;
  Style usageHidden;
  // Hiding usage should drop only the Percentage row. Usage itself stays, so the user can turn it
  // back on.
  usageHidden.hidesUsage = true;
  LocalApp plain;
  LocalApp mailApp;
  mailApp.mailActivity = MailOptions{};
  Style imported;
  // Paired with the Mail app below: imported artwork should remove the writing and activity rows
  // but keep the envelope row.
  imported.artworkSource = ArtworkSource::custom;
  LocalApp messagesApp;
  messagesApp.messages = MessagesOptions{};
  LocalApp spotify;
  spotify.bundleID = "com.spotify.client";
  LocalApp compassApp;
  // The two compasses differ only in their preset. Scout is expected to list the case and needle
  // rows, the original preset to leave them out.
  compassApp.safariCompass = SafariCompass::preset(SafariCompass::Preset::scout);
  LocalApp installedCompass;
  installedCompass.safariCompass = SafariCompass::preset(SafariCompass::Preset::original);
  // Chrome has the row whether or not its orb was ever set.
  const LocalApp chromeApp{.bundleID = "com.google.Chrome"};
  const struct Case {
    const char* name;
    std::optional<LocalApp> app;
    Style style;
    std::vector<InspectorSection> expected;
  } cases[] = {
      {"AI profile",
       {},
       usageShown,
       {badges, artwork, color, shaders, dressUp, usage, percentage, resetCountdown, emblem, thinking}},
      {"AI profile, usage hidden",
       {},
       usageHidden,
       {badges, artwork, color, shaders, dressUp, usage, resetCountdown, emblem, thinking}},
      {"local app", plain, usageShown, {badges, artwork, color, shaders, dressUp, emblem}},
      {"Mail",
       mailApp,
       usageShown,
       {badges, mailEnvelope, mailWriting, mailActivity, artwork, color, shaders, dressUp, emblem}},
      {"Mail with imported artwork",
       mailApp,
       imported,
       {badges, mailEnvelope, artwork, color, shaders, dressUp, emblem}},
      {"Messages",
       messagesApp,
       usageShown,
       {badges, messagesBubble, messagesActivity, artwork, color, shaders, dressUp, emblem}},
      {"music player", spotify, usageShown, {badges, artwork, color, shaders, dressUp, nowPlaying, emblem}},
      {"Safari",
       compassApp,
       usageShown,
       {badges, safariCompass, safariCase, safariNeedle, safariActivity, artwork, color, shaders, dressUp, emblem}},
      {"Safari with the installed artwork",
       installedCompass,
       usageShown,
       {badges, safariCompass, safariActivity, artwork, color, shaders, dressUp, emblem}},
      {"Chrome", chromeApp, usageShown, {badges, artwork, color, shaders, dressUp, pageLoading, emblem}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(inspectorSections(c.app, c.style), c.expected);
  }
}

// The stage names the section a click on the icon opens by its row title.
TEST(InspectorSections, EveryRowTitleNamesItsSectionAndNothingElseDoes) {
  // The loop takes the enumerators to run from 0 without gaps and `thinking` to be the last. One
  // added after it would go untested.
  for (int i = 0; i <= static_cast<int>(InspectorSection::thinking); ++i) {
    const auto section = static_cast<InspectorSection>(i);
    EXPECT_EQ(sectionNamed(sectionTitle(section)), section) << sectionTitle(section);
  }
  // Matching is by the whole title and is case-sensitive: the row is "Reset countdown", so "Reset
  // Countdown" finds nothing.
  for (const char* other : {"", "dress up", "Reset Countdown", "thinking"})
    EXPECT_EQ(sectionNamed(other), std::nullopt);
}

TEST(InspectorSections, SummariesReadTheStyle) {
  Style fresh;
  Style remaining;
  remaining.showsRemaining = true;
  Style hidden;
  // Sets the hidden flags together with values they should override: usage must read "None"
  // although showsRemaining is true, and the percentage "Hidden" although a corner exists. The
  // same style also carries the countdown and emblem cases.
  hidden.hidesUsage = true;
  hidden.showsRemaining = true;
  hidden.hidePercentage = true;
  hidden.countdownMode = CountdownMode::combined;
  hidden.emblem = QByteArray("png");
  hidden.emblemCorner = "Top left";
  Style library;
  library.customIcon = QByteArray("png");
  library.libraryID = "lib";
  // Differs from `library` only by the missing library id, which alone decides between "Icon
  // Library" and "Custom".
  Style file = library;
  file.libraryID.reset();
  LocalApp mailApp;
  mailApp.mailActivity = MailOptions{};
  LocalApp postcard = mailApp;
  postcard.mailActivity->theme = MailTheme::classic;
  postcard.mailActivity->writingStyle = MailWritingStyle::postcard;
  LocalApp oneBubble;
  oneBubble.messages = MessagesOptions{};
  LocalApp twoBubbles;
  twoBubbles.messages = MessagesOptions{.double_ = true};
  LocalApp player;
  // Has no playback options at all, and should read the same as a player that shows album art.
  // Only an explicit false in appIcon gives "App icon".
  player.bundleID = "com.spotify.client";
  LocalApp appIcon = player;
  appIcon.playback = PlayerOptions{};
  appIcon.playback->albumArtwork = false;
  LocalApp spinning{.bundleID = "com.google.Chrome", .chromeSpin = true};
  LocalApp still{.bundleID = "com.google.Chrome", .chromeSpin = false};
  // Leaves chromeSpin unset, which must read "Off" just like the explicit false above.
  LocalApp neverSet{.bundleID = "com.google.Chrome"};
  const struct Case {
    const char* name;
    InspectorSection section;
    std::optional<LocalApp> app;
    Style style;
    std::string expected;
  } cases[] = {
      {"usage unset reads Used", usage, {}, fresh, "Used"},
      {"usage remaining", usage, {}, remaining, "Remaining"},
      {"usage hidden", usage, {}, hidden, "None"},
      {"percentage corner", percentage, {}, fresh, "Bottom left"},
      {"percentage hidden", percentage, {}, hidden, "Hidden"},
      {"countdown unset", resetCountdown, {}, fresh, "Off"},
      {"countdown both", resetCountdown, {}, hidden, "Pie + label"},
      {"no emblem", emblem, {}, fresh, "None"},
      {"emblem corner", emblem, {}, hidden, "Top left"},
      {"original artwork", artwork, {}, fresh, "Original"},
      {"library icon", artwork, {}, library, "Icon Library"},
      {"file", artwork, {}, file, "Custom"},
      {"Mail's envelope", artwork, mailApp, fresh, originalArtworkTitle(mailApp)},
      {"colour", color, {}, fresh, "Original"},
      {"no shader", shaders, {}, fresh, "None"},
      {"no decorations", dressUp, {}, fresh, "None"},
      {"player without options", nowPlaying, player, fresh, "Album art"},
      {"player keeping its icon", nowPlaying, appIcon, fresh, "App icon"},
      {"Chrome spinning", pageLoading, spinning, fresh, "On"},
      {"Chrome still", pageLoading, still, fresh, "Off"},
      {"Chrome never set", pageLoading, neverSet, fresh, "Off"},
      {"envelope theme", mailEnvelope, postcard, fresh, std::string(title(MailTheme::classic))},
      {"no writing style", mailWriting, mailApp, fresh, "Envelope default"},
      {"writing style", mailWriting, postcard, fresh, std::string(title(MailWritingStyle::postcard))},
      {"Mail rules", mailActivity, mailApp, fresh, "Rules"},
      {"one bubble", messagesBubble, oneBubble, fresh, "One bubble"},
      {"two bubbles", messagesBubble, twoBubbles, fresh, "Two bubbles"},
      {"Messages activity", messagesActivity, twoBubbles, fresh, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sectionSummary(c.section, c.app, c.style), c.expected);
  }
  // The case for Mail's envelope takes its expected text from originalArtworkTitle itself, so it
  // would pass even if that function fell back to "Original". This line rules that out.
  EXPECT_NE(originalArtworkTitle(mailApp), "Original");
}

// The keys the style's JSON form holds, as the saved file would show them.
boost::json::object saved(const Style& style) { return boost::json::parse(encodeJsonText(style)).as_object(); }

// Fixes which keys each choice writes, since a style saved with a different set of keys would read
// differently when loaded.
TEST(StyleChoices, SavedKeys) {
  Style remaining;
  remaining.showsRemaining = true;
  remaining.hidesUsage = true;

  // Starts from a style with both flags set. Choosing "used" must remove hidesUsage altogether but
  // store showsRemaining as an explicit false.
  const boost::json::object used = saved(chooseUsageDirection(remaining, UsageDirection::used));
  EXPECT_FALSE(used.contains("hidesUsage"));
  EXPECT_EQ(used.at("showsRemaining"), false);

  // Choosing "none" after "remaining" only hides the usage. showsRemaining stays true, so the
  // earlier direction is not lost.
  const boost::json::object none =
      saved(chooseUsageDirection(chooseUsageDirection(Style{}, UsageDirection::remaining), UsageDirection::none));
  EXPECT_EQ(none.at("hidesUsage"), true);
  EXPECT_EQ(none.at("showsRemaining"), true);

  // The visibility is stored twice, as a named value and as the hidePercentage flag, and the two
  // must agree: "never" goes with true, "always" with false.
  const boost::json::object never = saved(choosePercentageVisibility(Style{}, UsageVisibility::never));
  EXPECT_EQ(never.at("percentageVisibility"), "never");
  EXPECT_EQ(never.at("hidePercentage"), true);
  const boost::json::object always = saved(choosePercentageVisibility(Style{}, UsageVisibility::always));
  EXPECT_EQ(always.at("percentageVisibility"), "always");
  EXPECT_EQ(always.at("hidePercentage"), false);
}

// A style without a countdown form gets one that depends on the product, Label for Cursor and Pie
// + label for Claude. A form already chosen is kept, so the pie stays a pie for Cursor, and
// "never" turns even a chosen form off.
TEST(StyleChoices, ResetVisibilityGivesTheProductsFormOnlyWithoutOne) {
  Style pie;
  pie.countdownMode = CountdownMode::pie;
  const struct Case {
    const char* name;
    Style style;
    UsageVisibility visibility;
    Product product;
    const char* mode;
  } cases[] = {
      {"Cursor", {}, UsageVisibility::always, Product::cursor, "Label"},
      {"other product", {}, UsageVisibility::always, Product::claude, "Pie + label"},
      {"form kept", pie, UsageVisibility::hover, Product::cursor, "Pie"},
      {"never", pie, UsageVisibility::never, Product::chat, "Off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const boost::json::object keys = saved(chooseResetVisibility(c.style, c.visibility, c.product));
    EXPECT_EQ(keys.at("countdownMode"), c.mode);
    EXPECT_EQ(keys.at("resetVisibility").as_string(), rawValue(c.visibility));
  }
}

// Choosing a blend must also store the tint currently in effect, here the one derived from hue
// 200, so that the blend applies to the colour the user sees. Choosing a corner must remove both
// free coordinates, not set them to zero.
TEST(StyleChoices, BlendStoresTheShownTintAndCornerDropsTheFreePosition) {
  Style older;
  older.tintEnabled = true;
  older.hue = 200;
  const Style blended = chooseArtworkBlend(older, ArtworkBlend::multiply);
  EXPECT_EQ(blended.artworkTint, older.selectedTint());
  EXPECT_EQ(blended.artworkBlend, ArtworkBlend::multiply);

  Style free;
  free.emblemX = 12;
  free.emblemY = 30;
  const boost::json::object keys = saved(chooseEmblemCorner(free, "Top left"));
  EXPECT_FALSE(keys.contains("emblemX"));
  EXPECT_FALSE(keys.contains("emblemY"));
  EXPECT_EQ(keys.at("emblemCorner"), "Top left");
}

// restoreOriginal comes first in every case, even with nothing selected. The remaining buttons
// depend on the kind of app and on whether its style was edited.
TEST(ActionBarRules, ButtonsBySelection) {
  using enum ActionButton;
  LocalApp mailWithEmblem;
  mailWithEmblem.mailActivity = MailOptions{};
  // The emblem makes this an edited style, yet no resetArtwork is expected, because the button
  // that turns off Mail takes its place. The compass below is set up the same way, while `edited`
  // shows the reset button for an app without a live icon.
  mailWithEmblem.style.emblem = QByteArray("png");
  LocalApp messagesPaused;
  // The two cases that use this app differ only in the selection's third value. turnOnMessages is
  // offered when it is true and left out when it is false.
  messagesPaused.pausedMessages = MessagesOptions{};
  LocalApp finder;
  finder.bundleID = "com.apple.finder";
  LocalApp compass;
  compass.safariCompass = SafariCompass{};
  compass.style.emblem = QByteArray("png");
  LocalApp plain;
  LocalApp edited;
  edited.style.emblem = QByteArray("png");
  const struct Case {
    const char* name;
    ActionSelection selection;
    std::vector<ActionButton> expected;
  } cases[] = {
      {"nothing", {}, {restoreOriginal}},
      {"profile", {.profile = true}, {restoreOriginal, removeLiveIcon, openProfile}},
      {"Mail with an emblem", {mailWithEmblem}, {restoreOriginal, turnOffMail, removeIcon, exportPng, openApp}},
      {"Messages off",
       {messagesPaused, false, true},
       {restoreOriginal, turnOnMessages, removeIcon, exportPng, openApp}},
      {"Messages elsewhere", {messagesPaused, false, false}, {restoreOriginal, removeIcon, exportPng, openApp}},
      {"Finder", {finder}, {restoreOriginal, turnOnLiveFace, removeIcon, exportPng, openApp}},
      {"compass turns off and never resets",
       {compass},
       {restoreOriginal, turnOffCompass, removeIcon, exportPng, openApp}},
      {"plain", {plain}, {restoreOriginal, removeIcon, exportPng, openApp}},
      {"edited", {edited}, {restoreOriginal, resetArtwork, removeIcon, exportPng, openApp}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(actionButtons(c.selection), c.expected);
  }
  // Only the open button uses the name passed in. The other two titles are complete with an empty
  // name.
  EXPECT_EQ(actionTitle(openApp, "Safari"), "Open Safari");
  EXPECT_EQ(actionTitle(exportPng, ""), "Export PNG…");
  EXPECT_EQ(actionTitle(turnOffCompass, ""), "Turn off Live Compass");
}

// Traces the order step by step. Revealing Color again moves it behind Emblem, and a further
// reveal changes nothing. Toggling Artwork closes it, Usage opens at the end, and toggling Artwork
// once more puts it after Usage, not back in its old place.
TEST(OpenSections, RevealMovesToTheEndAndKeepsOneEntry) {
  OpenSections open;
  open.reveal("Artwork");
  open.reveal("Color");
  open.reveal("Emblem");
  open.reveal("Color");
  open.reveal("Color");
  EXPECT_EQ(open.titles(), (std::vector<std::string>{"Artwork", "Emblem", "Color"}));
  open.toggle("Artwork");
  open.toggle("Usage");
  open.toggle("Artwork");
  EXPECT_EQ(open.titles(), (std::vector<std::string>{"Emblem", "Color", "Usage", "Artwork"}));
}

TEST(InspectorChoices, SizeStopsNameThePresetsAndShowACustomValue) {
  // The expected titles use a decimal point, and sizeStops formats with the default locale, so the
  // test must not depend on the machine's settings.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const auto titles = [](double value, std::span<const double> sizes) {
    QStringList out;
    for (const SizeStop& stop : sizeStops(value, sizes)) out << stop.title;
    return out;
  };
  // Covers the three shapes of a custom number: two decimals kept, a third rounded (41.256 to
  // 41.26), and a trailing zero removed (41.50 to 41.5).
  EXPECT_EQ(titles(41.25, kTextSizes).front(), "Custom 41.25");
  EXPECT_EQ(titles(41.256, kTextSizes).front(), "Custom 41.26");
  EXPECT_EQ(titles(41.5, kTextSizes).front(), "Custom 41.5");
  // 42 is itself a preset, so the list must hold the six presets and no custom entry.
  const QStringList percentage = titles(42, kTextSizes);
  EXPECT_EQ(percentage,
            (QStringList{"Tiny (26)", "Small (34)", "Medium (40)", "Large (42)", "Extra large (55)", "XXL (68)"}));
  // Five sizes use only the first five names, so the largest is "Extra large" and "XXL" does not
  // appear.
  const QStringList emblem = titles(65, kEmblemSizes);
  EXPECT_EQ(emblem.size(), 5);
  EXPECT_EQ(emblem.back(), "Extra large (160)");
  EXPECT_FALSE(emblem.join(' ').contains("XXL"));
  // The default locale is shared by the whole process, so it is put back for later tests. The
  // checks above are EXPECTs, which do not return early, so this line is reached even when one
  // fails.
  QLocale::setDefault(QLocale::c());
}

// Accepted input must come back whole: joined families, skin tones and keycaps span several code
// points but are one emoji. Only the surrounding spaces are removed.
TEST(InspectorChoices, EmojiTest) {
  const struct Case {
    const char* name;
    QString input;
    std::optional<QString> expected;
  } cases[] = {
      {"fire with spaces", QString::fromUtf8(" \U0001F525 "), QString::fromUtf8("\U0001F525")},
      {"family", QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467"),
       QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467")},
      {"skin tone", QString::fromUtf8("\U0001F44B\U0001F3FD"), QString::fromUtf8("\U0001F44B\U0001F3FD")},
      {"copyright", QString::fromUtf8("\u00A9"), QString::fromUtf8("\u00A9")},
      {"keycap 1", QString::fromUtf8("1\uFE0F\u20E3"), QString::fromUtf8("1\uFE0F\u20E3")},
      {"empty", "", std::nullopt},
      {"two letters", "ab", std::nullopt},
      {"a letter", "a", std::nullopt},
      {"digit", "1", std::nullopt},
      {"two fires", QString::fromUtf8("\U0001F525\U0001F525"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(emblemEmoji(c.input), c.expected);
  }
  // Every suggestion must pass the same check as typed text, or picking it would give no image.
  for (const char* suggestion : emojiSuggestions())
    EXPECT_TRUE(emblemEmoji(QString::fromUtf8(suggestion))) << suggestion;
}

TEST(InspectorChoices, EmojiEmblemIsASquarePngWithTheGlyphDrawn) {
  const QImage image = QImage::fromData(emojiPng(QString::fromUtf8("\U0001F525")), "PNG");
  // An assertion, because the pixel reads below need an image of this size.
  ASSERT_EQ(image.size(), QSize(256, 256));
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
  // Looks at every fourth pixel in both directions, 64 x 64 = 4096 samples, and asks for more than
  // 200 nearly opaque ones. That tells a drawn glyph from a blank image without fixing its exact
  // shape, but it needs a font that can draw the emoji.
  int coloured = 0;
  for (int y = 0; y < 256; y += 4) {
    for (int x = 0; x < 256; x += 4) coloured += image.pixelColor(x, y).alpha() > 200 ? 1 : 0;
  }
  EXPECT_GT(coloured, 200);
  EXPECT_TRUE(emojiPng("ab").isEmpty());
}

// Goes through the names rather than the bare indices, so reordering kIconPositions without
// adapting isCornerPosition would fail here.
TEST(InspectorChoices, CornersOnly) {
  std::vector<std::string> corners;
  for (int i = 0; i < 9; ++i) {
    if (isCornerPosition(i)) corners.emplace_back(kIconPositions[i]);
  }
  EXPECT_EQ(corners, (std::vector<std::string>{"Top left", "Top right", "Bottom left", "Bottom right"}));
}

// For Claude the product's own value and the display name are equal and collapse into one tag.
// "ChatGPT Beta" differs from "ChatGPT", so all three remain. Capitals sort before lower case,
// which puts the identifiers last.
TEST(InspectorSections, LibraryTagsOfAProfileAreItsProductsNamesSortedWithoutRepeats) {
  EXPECT_EQ(libraryTags(std::nullopt, Product::claude, "Claude"),
            (std::vector<std::string>{"Claude", "com.anthropic.claudefordesktop"}));
  EXPECT_EQ(libraryTags(std::nullopt, Product::chat, "ChatGPT Beta"),
            (std::vector<std::string>{"ChatGPT", "ChatGPT Beta", "com.openai.codex"}));
}

}  // namespace
}  // namespace kd
