// Start-up of the store over a real data folder: first start, migration of older
// files, the clean-ups, failures and the first selection; and the flush at quit.
#include "json/JsonFile.h"
#include "library/receipts/SubmissionReceipt.h"
#include "live/ai/store/AiStore.h"
#include "live/finder/store/FinderStore.h"
#include "looks/store/LooksStore.h"
#include "model/ModelHarness.h"
#include "settings/AppIconProgress.h"
#include "shaders/FavoriteShaders.h"

#include <QRegularExpression>

namespace kd {
namespace {

using ModelStartup = ModelHarness;

// Every call draws a fresh random id, so a test that compares ids has to keep the profile it
// wrote. The style is the product's initial one; a test that needs to tell styles apart changes it
// afterwards.
LiveProfile liveProfile(Product product, const std::string& name) {
  LiveProfile profile;
  profile.id = QUuid::createUuid();
  profile.product = product;
  profile.name = name;
  profile.style = Style::initial(product);
  return profile;
}

// Only the record is built and nothing is created on disk, so the path may name an app that does
// not exist. The original icon is three letters, not a decodable image. Fields not named here keep
// their defaults.
LocalApp localRecord(const std::string& path, const std::string& bundleID) {
  return LocalApp{.id = QUuid::createUuid(),
                  .url = QUrl::fromLocalFile(QString::fromStdString(path)),
                  .bundleID = bundleID,
                  .original = QByteArray("png")};
}

TEST_F(ModelStartup, AFirstStartWritesOnlyAnEmptyProfileList) {
  const auto model = makeModel();
  // The exact list matters: a first start leaves no local-apps.json and no library file behind,
  // only the profile list.
  EXPECT_EQ(dataFiles(), QStringList{"live-icons.json"});
  EXPECT_EQ(read(data("live-icons.json")), "[]");
  EXPECT_EQ(model->selectedProfile(), std::nullopt);
  EXPECT_EQ(model->note(), "");
  EXPECT_EQ(model->dir(), folder.file("Metrigon"));
  // The presenters are made in their order before anything is configured.
  EXPECT_EQ(
      presenters.log.size() > 5 ? std::vector(presenters.log.begin(), presenters.log.begin() + 5) : presenters.log,
      (RecordingPresenters::Log{"make custom", "make mail", "make safari", "make messages", "make finder"}));
}

TEST_F(ModelStartup, AFolderThatCannotBeMadeIsShownAndTheStoreStillFollowsTheSystem) {
  // A plain file already has the data folder's name, so making the folder fails whatever
  // permissions the test runs with.
  write("Metrigon", "a file in the folder's place");
  const auto model = makeModel();
  EXPECT_NE(model->note().find("Metrigon"), std::string::npos) << model->note();
  // Start-up stops at the folder, before the rewards hear of it and before the custom tiles are
  // configured.
  EXPECT_EQ(rewards.startups, 0);
  EXPECT_TRUE(presenters.entries("custom.configure").empty());
  // The change comes after the failed start, so the store must have been listening to the system
  // in spite of the failure. It may arrive through the event loop, hence the wait.
  standIn.appearance.set(platform::Appearance::dark);
  EXPECT_TRUE(waitFor([&] { return model->systemIconAppearance() == IconAppearance::dark; }));
}

TEST_F(ModelStartup, TheRetiredShaderLeavesTheFavourites) {
  // In the first case both copies of the retired name go and the remaining names keep their order,
  // which leaves Gloss|Chrome. The second has nothing to remove and stays as it is; in the third
  // nothing is left.
  const struct {
    const char* stored;
    const char* expected;
  } cases[] = {
      {"Gloss|Rubber Stamp|Chrome|Rubber Stamp", "Gloss|Chrome"},
      {"Gloss|Chrome", "Gloss|Chrome"},
      {"Rubber Stamp", ""},
  };
  for (const auto& c : cases) {
    // The stored value has to be in place before makeModel, since the clean-up is part of
    // start-up. The returned store is dropped at once; what counts is the preference it leaves
    // behind.
    defaults.set(kFavoriteShaders, std::string(c.stored));
    makeModel();
    EXPECT_EQ(defaults.get(kFavoriteShaders), c.expected) << c.stored;
  }
  // Without stored favourites the clean-up must not create the key, so contains is asked here
  // instead of get.
  defaults.remove(kFavoriteShaders.name);
  makeModel();
  EXPECT_FALSE(defaults.contains(kFavoriteShaders.name));
}

// Older versions kept any number of profiles per product in "profiles.json" and the
// stock styles apart; one profile per product is kept, in product order.
TEST_F(ModelStartup, OlderProfilesAreMigratedOncePerProduct) {
  // The kept value is an index into chatNames. Of Work and ChatGPT the profile bearing the
  // product's name wins, index 1; of Work and Home neither bears it, so the first one wins, index
  // 0.
  const struct {
    std::vector<std::string> chatNames;
    std::size_t kept;
  } cases[] = {
      {{"Work", "ChatGPT"}, 1},
      {{"Work", "Home"}, 0},
  };
  for (const auto& c : cases) {
    std::vector<LiveProfile> older{liveProfile(Product::cursor, "Cursor")};
    for (const std::string& name : c.chatNames) older.push_back(liveProfile(Product::chat, name));
    older.push_back(liveProfile(Product::claude, "Claude"));
    // Both cases share one folder. The list written by the first case would win over profiles.json
    // in the second, and nothing would be migrated.
    QFile::remove(QString::fromStdString(data("live-icons.json")));
    write("Metrigon/profiles.json", QByteArray::fromStdString(encodeJsonText(older)));
    // Hue 120 sets this apart from the initial style inside the older chat profiles, so the check
    // below shows that the separate style file replaces the profile's own style.
    Style chatStyle = Style::initial(Product::chat);
    chatStyle.hue = 120;
    write("Metrigon/chatgpt-tile-style.json", QByteArray::fromStdString(encodeJsonText(chatStyle)));

    const auto model = makeModel();
    // Four profiles go in as Cursor, two chats and Claude; three come out as chat, Claude and
    // Cursor. One chat is dropped and the order follows the products, not the older file.
    ASSERT_EQ(model->profiles().size(), 3u);
    const LiveProfile& chat = model->profiles()[0];
    // Cursor is older[0], so the chat profiles begin at 1: kept 1 means older[2], kept 0 means
    // older[1]. The id survives the migration although the name and the style are replaced.
    EXPECT_EQ(chat.id, older[1 + c.kept].id);
    EXPECT_EQ(chat.name, "ChatGPT");  // the product's name, as it is not installed
    EXPECT_EQ(chat.style, chatStyle);
    EXPECT_EQ(model->profiles()[1].product, Product::claude);
    EXPECT_EQ(model->profiles()[1].style, older.back().style);  // no older Claude style file
    EXPECT_EQ(model->profiles()[2].id, older[0].id);
    // The migrated list is already on disk when start-up returns, without waiting for a first
    // edit.
    EXPECT_EQ(readList<LiveProfile>(data("live-icons.json")), model->profiles());
    // The first profile is selected and its tile runs.
    EXPECT_EQ(model->selectedProfile(), chat.id);
    EXPECT_EQ(model->product(), Product::chat);
    EXPECT_EQ(presenters.entries("make tile").size(), 3u);
    // The recorder outlives each store. Left uncleared, its log would count six tiles in the
    // second case instead of three.
    presenters.log.clear();
  }
}

TEST_F(ModelStartup, AnExistingProfileListWinsOverTheOlderFile) {
  const LiveProfile current = liveProfile(Product::claude, "Claude");
  // Both files are sound and hold different products, so the result shows which one was read.
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{current})));
  write("Metrigon/profiles.json",
        QByteArray::fromStdString(encodeJsonText(std::vector{liveProfile(Product::chat, "ChatGPT")})));
  const auto model = makeModel();
  // The two lists are not merged: once live-icons.json exists, the chat profile in profiles.json
  // is left out.
  EXPECT_EQ(model->profiles(), std::vector{current});
}

TEST_F(ModelStartup, ARetiredShaderIsDroppedAndTheFileRewritten) {
  LocalApp app = localRecord(folder.file("Applications/Editor.app"), "com.example.Editor");
  // A default shader is written with the effect name Gloss, which gives the replacement below its
  // text to find.
  app.style.iconShader = IconShader{};
  std::string text = encodeJsonText(std::vector{app});
  // The quotes belong to the match, so 7 is the five letters of Gloss plus two quotes. If the name
  // were absent, find would return npos and replace would throw.
  text.replace(text.find("\"Gloss\""), 7, "\"Rubber Stamp\"");
  write("Metrigon/local-apps.json", QByteArray::fromStdString(text));

  const auto model = makeModel();
  ASSERT_EQ(model->localApps().size(), 1u);
  // Only the shader is dropped. The record itself stays, and its id is still the one selected
  // below.
  EXPECT_EQ(model->localApps()[0].style.iconShader, std::nullopt);
  // Nothing was edited or flushed here, so the rewriting is done by start-up itself.
  EXPECT_EQ(read(data("local-apps.json")).find("Rubber Stamp"), std::string::npos);
  EXPECT_EQ(model->selectedProfile(), app.id);
}

TEST_F(ModelStartup, OlderFinderFinishesMoveIntoTheStyle) {
  LocalApp finder = localRecord(folder.file("System/Library/CoreServices/Finder.app"), "com.apple.finder");
  finder.finderFace = FinderFace::original;
  // This is the older layout: the finish sits in the face, while the record's style has no shader
  // yet.
  finder.finderFace->finish = IconShader{.effect = ShaderEffect::gloss};
  write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(std::vector{finder})));
  const auto model = makeModel();
  // The finish is moved, not copied: the style's shader receives it and the face's own finish is
  // cleared, so one place holds it afterwards.
  EXPECT_EQ(model->localApps()[0].style.iconShader, IconShader{.effect = ShaderEffect::gloss});
  EXPECT_EQ(model->localApps()[0].finderFace->finish, std::nullopt);
}

TEST_F(ModelStartup, ACorruptProfileListShowsItsErrorAndStopsBeforeThePresenters) {
  const LocalApp app = localRecord(folder.file("Applications/Editor.app"), "com.example.Editor");
  write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(std::vector{app})));
  // The text is valid JSON, so parsing succeeds and the failure comes from decoding the id.
  const std::string corrupt = R"([{"id":"not a uuid"}])";
  write("Metrigon/live-icons.json", QByteArray::fromStdString(corrupt));
  // The message is taken from the decoder itself. The test then checks that the note repeats it
  // unchanged, without fixing its wording here.
  std::string expected;
  try {
    decodeJsonText<std::vector<LiveProfile>>(corrupt);
  } catch (const JsonError& error) {
    expected = error.what();
  }
  // If the decoder accepted the text, expected would stay empty and the comparison with the note
  // would no longer prove that an error is shown.
  ASSERT_FALSE(expected.empty());

  const auto model = makeModel();
  EXPECT_EQ(model->note(), expected);
  // The app list is read before the profile list, so the apps are already loaded when start-up
  // stops.
  EXPECT_EQ(model->localApps(), std::vector{app});
  // An app is there to select, but the first selection comes after both lists are read and is
  // therefore never reached.
  EXPECT_EQ(model->selectedProfile(), std::nullopt);
  EXPECT_TRUE(presenters.entries("custom.configure").empty());
  EXPECT_EQ(rewards.startups, 0);
}

TEST_F(ModelStartup, WithoutProfilesTheFirstAppIsSelected) {
  const LocalApp first = localRecord(folder.file("Applications/One.app"), "com.example.One");
  const LocalApp second = localRecord(folder.file("Applications/Two.app"), "com.example.Two");
  // No live-icons.json is written, so there are no profiles and the selection falls to the apps,
  // in the order of the file.
  write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(std::vector{first, second})));
  const auto model = makeModel();
  EXPECT_EQ(model->selectedProfile(), first.id);
  EXPECT_EQ(rewards.startups, 1);
  // Comparing the whole list of entries also shows that start-up configures the custom tiles once,
  // with both apps together, and not once per app.
  EXPECT_EQ(presenters.entries("custom.configure"), RecordingPresenters::Log{"custom.configure One,Two"});
}

TEST_F(ModelStartup, TheLibrariesAreReadAndAnUnreadableOneLeftEmpty) {
  FinderCharacter character{.id = QUuid::createUuid(), .name = "Owl", .face = FinderFace::original};
  write("Metrigon/finder-characters.json", QByteArray::fromStdString(encodeJsonText(std::vector{character})));
  // The text breaks off in the middle of an object, so it cannot be parsed at all. It stands
  // between two sound files to show that one failure does not stop the reading of the others.
  write("Metrigon/looks.json", "[{");
  LookBatch batch;
  batch.id = QUuid::createUuid();
  write("Metrigon/overlay-look-batch.json", QByteArray::fromStdString(encodeJsonText(batch)));
  const auto model = makeModel();
  ASSERT_EQ(model->finder().characters().size(), 1u);
  EXPECT_EQ(model->finder().characters()[0].name, "Owl");
  // A library that cannot be read is left empty and the note stays empty too, unlike the app and
  // profile lists, whose errors are shown.
  EXPECT_TRUE(model->looks().savedLooks().empty());
  // The last batch has its own file, so the broken looks.json does not affect it.
  EXPECT_EQ(model->looks().lastLookBatch(), batch);
  EXPECT_EQ(model->note(), "");
}

// Start-up passes the stored contributions and the facts of the configuration to the
// rewards without announcing anything.
TEST_F(ModelStartup, TheRewardsLearnTheSavedConfiguration) {
  // One contribution is pending and the other approved; both ids are passed on, in stored order,
  // so the status does not filter them.
  defaults.set(
      SubmissionReceipt::savedKey,
      QByteArray(R"([{"id":"A1","receipt":"r1","status":"pending"},{"id":"B2","receipt":"r2","status":"approved"}])"));
  // This one record supplies three facts: the shader gives the effect Gloss, the custom icon gives
  // imported, and the fire effect gives badge.
  LocalApp custom = localRecord(folder.file("Applications/Editor.app"), "com.example.Editor");
  custom.style.iconShader = IconShader{.effect = ShaderEffect::gloss};
  custom.style.customIcon = QByteArray("png");
  custom.badgeOptions = BadgeOptions{.effect = BadgeEffect::fire};
  // This record has no edits of its own and does not appear in customApps, where only Editor is
  // expected.
  LocalApp spotify = localRecord(folder.file("Applications/Spotify.app"), "com.spotify.client");
  write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(std::vector{custom, spotify})));
  const auto model = makeModel();
  EXPECT_EQ(rewards.contributions, (std::vector<std::string>{"A1", "B2"}));
  EXPECT_EQ(rewards.startups, 1);
  const AppIconFacts& facts = rewards.last;
  EXPECT_EQ(facts.effects, std::vector<std::string>{"Gloss"});
  EXPECT_EQ(facts.customApps, std::vector<std::string>{folder.file("Applications/Editor.app")});
  EXPECT_TRUE(facts.live);
  EXPECT_TRUE(facts.imported);
  EXPECT_TRUE(facts.badge);
  EXPECT_TRUE(facts.music);
  // No record has a dress-up and no look was saved, so both facts stay false beside the four true
  // ones.
  EXPECT_FALSE(facts.decorated);
  EXPECT_FALSE(facts.savedLook);
}

// Only an app's own style counts, and only a shader with some strength; a live icon
// counts as live, never as a custom app.
TEST_F(ModelStartup, TheRewardsCountEachEffectOnlyWhereItShows) {
  LocalApp faded = localRecord(folder.file("Applications/Faded.app"), "com.example.Faded");
  // With strength 0 the shader has no visible effect, so Gold is missing from the effects below.
  faded.style.iconShader = IconShader{.effect = ShaderEffect::gold, .strength = 0};
  LocalApp dark = localRecord(folder.file("Applications/Dark.app"), "com.example.Dark");
  // The shader and the dress-up are set only in the dark style. Neither Stone nor the decorated
  // fact may result from them.
  dark.darkStyle = Style{};
  dark.darkStyle->iconShader = IconShader{.effect = ShaderEffect::stone};
  dark.darkStyle->dressUp = DressUp{};
  std::vector<LocalApp> apps{faded, dark};
  // Three apps share one effect, to show that the facts list an effect once per app and leave the
  // removal of duplicates to the progress.
  for (const char* name : {"One", "Two", "Three"}) {
    LocalApp gold =
        localRecord(folder.file(std::string("Applications/") + name + ".app"), "com.example." + std::string(name));
    gold.style.iconShader = IconShader{.effect = ShaderEffect::water};
    apps.push_back(gold);
  }
  LocalApp mail = localRecord(folder.file("System/Applications/Mail.app"), "com.apple.mail");
  // The mail options make this a live icon: it sets the live fact and is left out of customApps,
  // yet its shader still counts as an effect.
  mail.mailActivity = MailOptions{};
  mail.style.iconShader = IconShader{.effect = ShaderEffect::neon};
  apps.push_back(mail);
  write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(apps)));
  const auto model = makeModel();
  const AppIconFacts& facts = rewards.last;
  // The order is that of the app list: Water for One, Two and Three, then Mail's Neon Sign. Faded
  // and Dark add nothing.
  EXPECT_EQ(facts.effects, (std::vector<std::string>{"Water", "Water", "Water", "Neon Sign"}));
  // The five are Faded, Dark, One, Two and Three. Faded and Dark count as custom apps although
  // they contribute no effect.
  EXPECT_EQ(facts.customApps.size(), 5u);
  EXPECT_EQ(std::ranges::count(facts.customApps, folder.file("System/Applications/Mail.app")), 0);
  EXPECT_TRUE(facts.live);
  EXPECT_FALSE(facts.music);
  EXPECT_FALSE(facts.decorated);
  AppIconProgress progress;
  progress.record(facts);
  // Recording merges equal names: the four entries, three Water and one Neon Sign, become two
  // effects.
  EXPECT_EQ(progress.effects.size(), 2u);
  EXPECT_FALSE(progress.unlocked.contains("mixtape"));
}

// The Finder record's edits flow back into the character it edits whenever the list
// is saved.
TEST_F(ModelStartup, SavingTheListUpdatesTheEditedCharacter) {
  const FinderCharacter character{.id = QUuid::createUuid(), .name = "Owl", .face = FinderFace::original};
  write("Metrigon/finder-characters.json", QByteArray::fromStdString(encodeJsonText(std::vector{character})));
  LocalApp finder = localRecord(folder.file("System/Library/CoreServices/Finder.app"), "com.apple.finder");
  finder.finderFace = FinderFace::original;
  // This id links the record to the character. The character starts with the same face and a
  // default style, so the hue set below can only come from the record.
  finder.editingCharacterID = character.id;
  write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(std::vector{finder})));
  const auto model = makeModel();
  // There are no profiles, so the Finder record is selected and setStyle edits it.
  Style style = model->style();
  style.hue = 15;
  model->setStyle(style);
  // An app's style is saved after a delay. The flush saves it now, and the character's file is
  // written along with the app list.
  model->flushForTermination();
  const auto characters = readList<FinderCharacter>(data("finder-characters.json"));
  ASSERT_EQ(characters.size(), 1u);
  EXPECT_EQ(characters[0].style.hue, 15);
  // Only the edited look flows back; the name belongs to the character and stays.
  EXPECT_EQ(characters[0].name, "Owl");
  // The character in memory has to change with the one on disk, or the library would go on showing
  // the older style.
  EXPECT_EQ(model->finder().characters()[0].style.hue, 15);
}

// An unreadable list is never overwritten: the first save moves it aside, keeping
// its bytes, and says where it went.
TEST_F(ModelStartup, AnUnreadableAppListIsSetAsideBeforeTheFirstSave) {
  // This is valid JSON with an id that cannot be decoded, so the list fails as a whole and no app
  // is loaded.
  const QByteArray corrupt = R"([{"id":"broken"}])";
  write("Metrigon/local-apps.json", corrupt);
  const auto model = makeModel();
  EXPECT_FALSE(model->note().empty());
  EXPECT_TRUE(model->localApps().empty());
  // Start-up alone leaves the file untouched. It is moved only when something has to be saved in
  // its place.
  EXPECT_EQ(read(data("local-apps.json")), corrupt.toStdString());

  // The bundle is created on disk, unlike the records made by localRecord, because addLocalApp
  // takes the app from its location.
  const std::string editor = bundle("Applications/Editor.app", "com.example.Editor");
  model->addLocalApp(url(editor), false);

  // The suffix is a UTC time of eight digits, a T, six digits and a Z. The anchors keep the new
  // local-apps.json out of the match.
  const QStringList aside = dataFiles().filter(QRegularExpression(R"(^local-apps\.json\.unreadable-\d{8}T\d{6}Z$)"));
  ASSERT_EQ(aside.size(), 1) << dataFiles().join(' ').toStdString();
  EXPECT_EQ(read(data(aside[0].toStdString())), corrupt.toStdString());
  // The note gives the full path of the file set aside, replacing the error shown at start-up.
  EXPECT_EQ(model->note(), "The app list that couldn’t be read was kept as " + data(aside[0].toStdString()) + ".");
  const auto saved = readList<LocalApp>(data("local-apps.json"));
  // The new file holds just the added app; nothing from the unreadable list is merged into it.
  EXPECT_EQ(saved, model->localApps());
  EXPECT_EQ(saved.size(), 1u);
}

// Preferences that cannot be read are kept as the lists are: the start-up note says
// so, and the first change sets the file aside before writing and says where.
TEST_F(ModelStartup, UnreadablePreferencesAreNamedAtStartAndSetAsideAtTheFirstChange) {
  const std::string path = write("config/defaults.json", "{not json");
  // The preferences meet the broken file before the store exists, so the store has to ask about
  // the failure and cannot rely on being told of it later.
  UserDefaults preferences(path);
  const auto model = makeModel(preferences);
  EXPECT_EQ(model->note(), "The preferences in " + path +
                               " couldn’t be read; Kaleidrop uses its defaults and sets that file aside at the "
                               "first change.");
  // Start-up also cleans the favourite shaders, and even that must not write to the unreadable
  // file.
  EXPECT_EQ(read(path), "{not json");

  // The change goes straight to the preferences and not through the store, yet the store's note
  // has to follow it.
  preferences.set(kFavoriteShaders, std::string("Gloss"));
  // An assertion is needed here because the next line dereferences the result.
  ASSERT_TRUE(preferences.unreadableFile());
  const std::string aside = preferences.unreadableFile()->path;
  EXPECT_EQ(read(aside), "{not json");
  EXPECT_EQ(model->note(), "The preferences that couldn’t be read were kept as " + aside + ".");
  // Only the changed key is in the new file, so nothing had been stored by start-up.
  EXPECT_EQ(read(path), R"({"favoriteShaders":"Gloss"})");
}

// The profile list of a start-up that stopped at the app list was never read; adding
// a profile must not replace it either.
TEST_F(ModelStartup, AProfileListLeftUnreadIsSetAsideToo) {
  // The app list is read first and fails, so start-up ends before it opens the sound profile list
  // written next.
  write("Metrigon/local-apps.json", "not json");
  const std::string profiles = encodeJsonText(std::vector{liveProfile(Product::chat, "ChatGPT")});
  write("Metrigon/live-icons.json", QByteArray::fromStdString(profiles));
  bundle("Applications/Claude.app", "com.anthropic.claudefordesktop");
  const auto model = makeModel();
  // The stored list holds a chat profile and this adds Claude, so a merge of the two would be
  // visible below.
  model->ai().addLive(Product::claude);

  const QStringList aside = dataFiles().filter(QRegularExpression(R"(^live-icons\.json\.unreadable-\d{8}T\d{6}Z$)"));
  ASSERT_EQ(aside.size(), 1) << dataFiles().join(' ').toStdString();
  // The profile list was sound, and its text is kept exactly as it was.
  EXPECT_EQ(read(data(aside[0].toStdString())), profiles);
  EXPECT_EQ(model->note(), "The live-icon list was set aside unread as " + data(aside[0].toStdString()) + ".");
  EXPECT_EQ(readList<LiveProfile>(data("live-icons.json")), model->profiles());
  // Only Claude is in the store and in the new file; the ChatGPT profile remains in the file set
  // aside.
  EXPECT_EQ(model->profiles().size(), 1u);
}

// When start-up stops at the app list, each list's note says what happened to it:
// one could not be read, the other was never read.
TEST_F(ModelStartup, EachSetAsideListIsNamedForWhatHappenedToIt) {
  write("Metrigon/local-apps.json", "not json");
  // Even an empty list is set aside, since the store cannot know what a file holds that it never
  // read.
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector<LiveProfile>{})));
  bundle("Applications/Claude.app", "com.anthropic.claudefordesktop");
  const std::string editor = bundle("Applications/Editor.app", "com.example.Editor");
  const auto model = makeModel();

  // The file exists only after its list is saved, so the lookup runs at each check. With no match
  // or several it returns a text that makes the comparison fail, instead of indexing an empty
  // list.
  const auto asideOf = [&](const QString& pattern) {
    const QStringList names = dataFiles().filter(QRegularExpression(pattern));
    return names.size() == 1 ? data(names[0].toStdString()) : std::string("(none)");
  };
  // The note holds one message at a time, so each save is followed by its own check; the second
  // save replaces the text of the first.
  model->ai().addLive(Product::claude);
  EXPECT_EQ(model->note(), "The live-icon list was set aside unread as " +
                               asideOf(R"(^live-icons\.json\.unreadable-\d{8}T\d{6}Z$)") + ".");
  model->addLocalApp(url(editor), false);
  EXPECT_EQ(model->note(), "The app list that couldn’t be read was kept as " +
                               asideOf(R"(^local-apps\.json\.unreadable-\d{8}T\d{6}Z$)") + ".");
}

// The desktop's appearance may still be on its way when the store starts: the first
// selection waits for it, so a dark desktop opens the app's dark style.
TEST_F(ModelStartup, TheFirstSelectionEditsTheAppearanceTheDesktopShows) {
  LocalApp variants = localRecord(folder.file("Applications/Editor.app"), "com.example.Editor");
  // The dark style is a copy of the light one with hue 20, so the hue alone tells which of them is
  // opened.
  variants.darkStyle = variants.style;
  variants.darkStyle->hue = 20;
  variants.separateDarkAppearance = true;
  write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(std::vector{variants})));
  // The answer is still outstanding when the store is made. A selection made without it could open
  // the light style.
  standIn.appearance.answerLater(platform::Appearance::dark);

  const auto model = makeModel();
  // There is no waiting in the test: the appearance has to be settled by the time makeModel
  // returns.
  EXPECT_EQ(model->systemIconAppearance(), IconAppearance::dark);
  EXPECT_EQ(model->editingAppearance(), IconAppearance::dark);
  EXPECT_EQ(model->style().hue, 20);
}

TEST_F(ModelStartup, QuittingWritesOnlyAWaitingOrFailedSave) {
  const std::string editor = bundle("Applications/Editor.app", "com.example.Editor");
  {
    const auto model = makeModel();
    // Adding an app is saved at once, so the following flush has nothing to do.
    model->addLocalApp(url(editor), false);
    const std::string written = read(data("local-apps.json"));
    const int saves = rewards.saves;
    model->flushForTermination();
    EXPECT_EQ(rewards.saves, saves);  // nothing waited

    Style style = model->style();
    style.hue = 90;
    model->setStyle(style);
    // A style edit of an app only schedules a save. This makes sure that one is really waiting
    // before the flush.
    EXPECT_TRUE(model->savePending(model->localApps()[0].id));
    model->flushForTermination();
    EXPECT_EQ(readList<LocalApp>(data("local-apps.json"))[0].style.hue, 90);
    // The waiting save died with the flush and never writes again.
    EXPECT_FALSE(model->savePending(model->localApps()[0].id));
  }

  // A delayed save that failed is written at quit once the file can be written.
  const auto model = makeModel();
  const QString listFile = QString::fromStdString(data("local-apps.json"));
  ASSERT_TRUE(QFile::remove(listFile));
  ASSERT_TRUE(QDir().mkpath(listFile));  // a folder in the way of the atomic rename
  Style style = model->style();
  style.hue = 200;
  model->setStyle(style);
  const QUuid id = model->localApps()[0].id;
  // A failed attempt also ends the waiting, so savePending turning false means the save was tried,
  // not that it succeeded.
  ASSERT_TRUE(waitFor([&] { return !model->savePending(id); }));
  EXPECT_FALSE(model->note().empty());
  // The failure is kept for the app it concerns as well as in the general note, with the same
  // text.
  EXPECT_EQ(model->localErrors().at(id), model->note());
  ASSERT_TRUE(QDir(listFile).removeRecursively());
  // No save is waiting any more, so the store must remember that the last one failed and that hue
  // 200 exists only in memory.
  model->flushForTermination();
  EXPECT_EQ(readList<LocalApp>(data("local-apps.json"))[0].style.hue, 200);
}

}  // namespace
}  // namespace kd
