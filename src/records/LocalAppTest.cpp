/*
 * Checks LocalApp from two sides: the JSON text it is stored as, and the answers it derives from
 * its fields, such as its name, whether it is live and which style applies. Most tests start from
 * the same builder, change a field or two and compare whole records or single answers. The JSON
 * tests take the encoder's own output, damage one key at a time and expect decoding to throw. The
 * last test sends a stored list of records through the same reading and writing.
 */
#include "records/LocalApp.h"

#include "json/JsonFile.h"
#include "testing/JsonFixture.h"

#include <gtest/gtest.h>
#include <boost/json/serialize.hpp>

namespace kd {
namespace {

// The id is fixed, so the encoded text of a record can be compared letter by letter. The original
// icon is just the four bytes 89 50 4E 47, which base64 writes as "iVBORw=="; the explicit length
// belongs to those four bytes, without the literal's closing zero.
LocalApp app(const char* bundleID, const char* path) {
  LocalApp record;
  record.id = QUuid::fromString(QStringLiteral("0C6F3A52-1B8E-4F53-9D2A-7E4B1C9A0D11"));
  record.url = QUrl::fromLocalFile(path);
  record.bundleID = bundleID;
  record.original = QByteArray("\x89PNG", 4);
  return record;
}

// One changed field is enough to make this style unequal to Style{}, so a test can tell which of a
// record's two styles it got back.
Style tinted() {
  Style style;
  style.hue = 40;
  return style;
}

// The full text is pinned, so both the key order and the absence of unset optional fields are part
// of the check. The style's own text is spliced in from the encoder, which keeps a change to
// Style's defaults from failing this test.
TEST(LocalApp, AFreshRecordWritesItsSixKeysAndReadsBackEqual) {
  const LocalApp record = app("com.apple.Safari", "/Applications/Safari.app/");
  const std::string text = encodeJsonText(record);
  EXPECT_EQ(text, R"({"id":"0C6F3A52-1B8E-4F53-9D2A-7E4B1C9A0D11","url":"file:///Applications/Safari.app/",)"
                  R"("bundleID":"com.apple.Safari","original":"iVBORw==","hadCustomIcon":false,"style":)" +
                      encodeJsonText(Style{}) + "}");
  EXPECT_EQ(decodeJsonText<LocalApp>(text), record);
}

// The name a desktop entry goes by is learnt from the system on every read, never kept in
// the file: a record that learnt one writes what it wrote before and shows it by name.
TEST(LocalApp, ADisplayNameIsShownButNeverWritten) {
  // The bundle ID and the file's base name are both "quillnotes" here, so the unnamed check holds
  // whichever of the two name() falls back on.
  LocalApp entry = app("quillnotes", "/usr/share/applications/quillnotes.desktop");
  const std::string unnamed = encodeJsonText(entry);
  EXPECT_EQ(entry.name(), "quillnotes");
  entry.displayName = "Quill Notes";
  EXPECT_EQ(encodeJsonText(entry), unnamed);
  EXPECT_EQ(entry.name(), "Quill Notes");
  // The text carries no display name, so a record read back starts with an empty one until it is
  // learnt again.
  EXPECT_EQ(decodeJsonText<LocalApp>(unnamed).displayName, "");
}

TEST(LocalApp, DecodingRequiresTheFixedFieldsAndStyle) {
  const auto full = parseJson(encodeJsonText(app("com.apple.Safari", "/Applications/Safari.app")));
  for (const char* key : {"id", "url", "bundleID", "original", "hadCustomIcon", "style"}) {
    // Each round starts from a fresh copy. Erasing from one shared object would leave the earlier
    // keys missing too, and every later round would throw for the wrong reason.
    auto without = full.as_object();
    without.erase(key);
    EXPECT_THROW(decodeJsonText<LocalApp>(boost::json::serialize(without)), JsonError) << key;
  }
  const struct {
    const char* key;
    const char* value;
  } wrong[] = {
      {"id", R"("not-a-uuid")"},          {"url", R"("http://[::1")"},
      {"original", R"("iVBORw=")"},       {"hadCustomIcon", "0"},
      {"chromeSpin", R"("yes")"},         {"editingCharacterID", "1"},
      {"safariCompass", R"({"pips":8})"}, {"mailActivity", R"({"theme":"classic"})"},
  };
  for (const auto& c : wrong) {
    auto changed = full.as_object();
    changed[c.key] = parseJson(c.value);
    EXPECT_THROW(decodeJsonText<LocalApp>(boost::json::serialize(changed)), JsonError) << c.key;
  }
  // A null in an optional field reads as unset instead of throwing. All four nulls sit in one
  // object, so a throw from any of them fails the test, though only darkStyle's value is looked
  // at.
  auto nulls = full.as_object();
  for (const char* key : {"darkStyle", "finderFace", "playback", "separateDarkAppearance"}) nulls[key] = nullptr;
  EXPECT_EQ(decodeJsonText<LocalApp>(boost::json::serialize(nulls)).darkStyle, std::nullopt);
}

TEST(LocalApp, LiveIconsAndTheirNames) {
  LocalApp music = app("com.apple.Music", "/System/Applications/Music.app");
  LocalApp spotify = app("com.spotify.client", "/Applications/Spotify.app");
  LocalApp chrome = app("com.google.Chrome", "/Applications/Google Chrome.app");
  // Set to false on purpose: the record is still expected to be live, so the value false does not
  // make it a still icon.
  chrome.chromeSpin = false;
  LocalApp pausedMessages = app("com.apple.MobileSMS", "/System/Applications/Messages.app");
  // Options kept in the paused field do not make a record live; the table expects false for all
  // three answers.
  pausedMessages.pausedMessages = MessagesOptions{};
  LocalApp badged = app("com.apple.mail", "/System/Applications/Mail.app");
  badged.badgeOptions = BadgeOptions{BadgeEffect::fire};
  // The trailing slash stays in the path, and the name must still come out as "Safari" and not as
  // an empty last part.
  LocalApp safari = app("com.apple.Safari", "/Applications/Safari.app/");
  safari.safariCompass = SafariCompass{};

  const struct {
    const char* label;
    // The rows refer to the records above and do not copy them, so a change made to a record
    // before the loop would show in its row. That is why music gets its playback only after the
    // loop.
    const LocalApp& record;
    bool live, variants, specialized;
    const char* name;
  } cases[] = {
      {"music", music, false, true, false, "Music"},
      {"spotify", spotify, true, false, false, "Spotify"},
      {"chrome", chrome, true, false, false, "Google Chrome"},
      {"paused messages", pausedMessages, false, false, false, "Messages"},
      {"badge only", badged, false, true, false, "Mail"},
      {"safari", safari, true, false, true, "Safari"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.record.isLiveIcon(), c.live) << c.label;
    EXPECT_EQ(c.record.supportsAppearanceVariants(), c.variants) << c.label;
    EXPECT_EQ(c.record.hasSpecializedArtwork(), c.specialized) << c.label;
    EXPECT_EQ(c.record.name(), c.name) << c.label;
  }
  // Spotify is live with no options set, but Music becomes live only once playback is present. The
  // same step changes its name from the "Music" of its path to "Apple Music".
  music.playback = PlayerOptions{};
  EXPECT_TRUE(music.isLiveIcon());
  EXPECT_EQ(music.livePlayer(), MusicPlayer::music);
  EXPECT_EQ(music.name(), "Apple Music");
  // Only the last suffix is dropped, so a dot inside the name survives: "My.Tool.app" gives
  // "My.Tool".
  EXPECT_EQ(app("x", "/Applications/My.Tool.app").name(), "My.Tool");
}

// Follows one record through turning variants on, storing a dark style and turning variants off,
// then shows that a live icon ignores the same settings.
TEST(LocalApp, TheDarkStyleAppliesOnlyWhileTheRecordUsesVariants) {
  LocalApp plain = app("com.example.Editor", "/Applications/Editor.app");
  plain.separateDarkAppearance = true;
  EXPECT_TRUE(plain.usesAppearanceVariants());
  EXPECT_EQ(plain.resolved(IconAppearance::dark), plain);  // no dark style stored yet
  // With variants in use, a dark edit goes to darkStyle and leaves the light style as it was.
  // Resolving for dark then puts the dark style in the style field and still carries darkStyle
  // along.
  plain.setStyle(tinted(), IconAppearance::dark);
  EXPECT_EQ(plain.darkStyle, tinted());
  EXPECT_EQ(plain.style, Style{});
  EXPECT_EQ(plain.resolved(IconAppearance::dark).style, tinted());
  EXPECT_EQ(plain.resolved(IconAppearance::dark).darkStyle, tinted());
  EXPECT_EQ(plain.resolved(IconAppearance::light), plain);

  // Switching the flag off does not erase the stored dark style; it only stops resolved() from
  // using it, so dark resolves to the light style again.
  plain.separateDarkAppearance = false;
  EXPECT_EQ(plain.resolved(IconAppearance::dark).style, Style{});

  // Spotify is a live icon without variants. Even with the flag on and a dark style stored, an
  // edit made for dark lands in the one style, and the stored dark style is neither changed nor
  // used.
  LocalApp spotify = app("com.spotify.client", "/Applications/Spotify.app");
  spotify.separateDarkAppearance = true;
  spotify.darkStyle = Style{};
  spotify.setStyle(tinted(), IconAppearance::dark);
  EXPECT_EQ(spotify.style, tinted());
  EXPECT_EQ(spotify.darkStyle, Style{});
  EXPECT_EQ(spotify.resolved(IconAppearance::dark).style, tinted());
}

TEST(LocalApp, MigratingTheFinderFinishMovesItIntoTheStyleOnce) {
  LocalApp finder = app("com.apple.finder", "/System/Library/CoreServices/Finder.app/");
  finder.style.iconShader = IconShader{ShaderEffect::chrome, 0.5, ShaderMotion::still};
  // The face has to exist before its finish is set, since reaching through an empty optional is
  // undefined.
  finder.finderFace = FinderFace{};
  finder.finderFace->finish = IconShader{ShaderEffect::crt, 0.8, ShaderMotion::always};
  finder.migrateFinderFinish();
  // The finish replaces the chrome shader the style already had. The parentheses around the braced
  // value keep the macro from splitting it at its commas.
  EXPECT_EQ(finder.style.iconShader, (IconShader{ShaderEffect::crt, 0.8, ShaderMotion::always}));
  EXPECT_EQ(finder.finderFace->finish, std::nullopt);
  const LocalApp once = finder;
  // The first call emptied the finish, so a second finds nothing to move and the record stays
  // equal to its copy. Migration can therefore run again on a record already migrated.
  finder.migrateFinderFinish();
  EXPECT_EQ(finder, once);

  LocalApp paused = app("com.apple.finder", "/System/Library/CoreServices/Finder.app/");
  // A finish on a paused face is not moved: the style's shader stays unset after the call.
  paused.pausedFinderFace = FinderFace{};
  paused.pausedFinderFace->finish = IconShader{};
  paused.migrateFinderFinish();
  EXPECT_EQ(paused.style.iconShader, std::nullopt);
}

TEST(LocalApp, EditsCountArtworkShaderAndActiveDecorations) {
  // Applies one change to a fresh record and returns both answers, artwork edits first and edits
  // of any kind second, so each line below tests a single change alone.
  const auto edited = [](auto change) {
    LocalApp record = app("com.example.Editor", "/Applications/Editor.app");
    change(record);
    return std::pair{record.hasArtworkEdits(), record.hasEdits()};
  };
  EXPECT_EQ(edited([](LocalApp&) {}), std::pair(false, false));
  EXPECT_EQ(edited([](LocalApp& r) { r.style.customIcon = QByteArray("png"); }), std::pair(true, true));
  EXPECT_EQ(edited([](LocalApp& r) { r.style.hue = 30; }), std::pair(true, true));
  EXPECT_EQ(edited([](LocalApp& r) { r.style.emblem = QByteArray("png"); }), std::pair(true, true));
  // A shader counts by being present, even with default values, but as an edit of the finish and
  // not of the artwork. Decorations differ: a default DressUp counts for nothing until something
  // in it, such as the lights, is on.
  EXPECT_EQ(edited([](LocalApp& r) { r.style.iconShader = IconShader{}; }), std::pair(false, true));
  EXPECT_EQ(edited([](LocalApp& r) { r.style.dressUp = DressUp{}; }), std::pair(false, false));
  EXPECT_EQ(edited([](LocalApp& r) { r.style.dressUp = DressUp{.lights = true}; }), std::pair(false, true));
  EXPECT_EQ(edited([](LocalApp& r) {
              ArtworkTreatment inks;
              inks.mode = ArtworkColorMode::inks;
              r.style.setCurrentTreatment(inks);
            }),
            std::pair(true, true));
}

// Artwork edits need the finish only on a live icon that supplies its own artwork;
// a shader or active decorations need it on any record.
TEST(LocalApp, TheLiveFinishIsNeededForShadersDecorationsAndEditedLiveArtwork) {
  const auto needs = [](auto change) {
    LocalApp record = app("com.example.Editor", "/Applications/Editor.app");
    change(record);
    return record.hasLiveFinish();
  };
  EXPECT_FALSE(needs([](LocalApp&) {}));
  EXPECT_FALSE(needs([](LocalApp& r) { r.style.hue = 30; }));
  // Being live is not enough: nothing has been edited, so there is nothing for the finish to
  // apply.
  EXPECT_FALSE(needs([](LocalApp& r) { r.messages = MessagesOptions{}; }));
  EXPECT_TRUE(needs([](LocalApp& r) { r.style.iconShader = IconShader{}; }));
  EXPECT_TRUE(needs([](LocalApp& r) { r.style.dressUp = DressUp{.lights = true}; }));
  // The same hue of 30 gave false above on a record that is not live; together with live messages
  // it gives true.
  EXPECT_TRUE(needs([](LocalApp& r) {
    r.messages = MessagesOptions{};
    r.style.hue = 30;
  }));
  EXPECT_TRUE(needs([](LocalApp& r) {
    r.safariCompass = SafariCompass{};
    r.style.emblem = QByteArray("png");
  }));
}

TEST(LocalApp, TheAppListFixtureRoundTrips) {
  const auto apps = testing::expectFixtureRoundTrips<std::vector<LocalApp>>(KD_RECORDS_TESTDATA "/local-apps.json");
  // A file that lost or gained records would still round-trip, so the count is pinned as well. It
  // has to change along with the fixture.
  ASSERT_EQ(apps.size(), 8u);
}

}  // namespace
}  // namespace kd
