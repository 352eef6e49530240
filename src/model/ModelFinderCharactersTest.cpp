// The Finder characters and the Finder face edits, through the store on a temporary
// data folder: what lands in "finder-characters.json" and "local-apps.json".
#include "live/finder/render/FinderFaceArtwork.h"
#include "live/finder/store/FinderStore.h"
#include "model/ModelHarness.h"
#include "model/core/LocalAppError.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QSignalSpy>
#include <boost/json/value.hpp>

namespace kd {
namespace {

// Runs the Finder part over a data folder that holds one app, the Finder, and optionally a library
// of characters. Most tests write the files, make the model, call one operation and compare the
// files with the store's memory and with the presenters' log. The two files depend on each other:
// the app record links to a character by id, and saving the app list writes the edited look back
// into that character. Some tests change the list in place through the core, which saves nothing
// by itself. Operations on characters throw, while delayed saves report through note().
class ModelFinderCharacters : public ModelHarness {
 protected:
  ModelFinderCharacters() {
    // Lets the store draw real thumbnails. The lambda reaches `artwork` through `this`, which
    // holds because every model is local to a test body and is gone before the fixture's members
    // are.
    renderers.live.finderStill = [this](const FinderFace& face, const FinderPose& pose, int side,
                                        const QImage& background) {
      return artwork.still(face, side, pose, background);
    };
  }

  // A store whose app list holds the Finder with `face` and whose library holds
  // characters with `names`.
  std::unique_ptr<Model> storeWith(std::optional<FinderFace> face, const std::vector<std::string>& names = {}) {
    writeFinder(face, names);
    return makeModel();
  }

  // The Finder is the only record, which is why finder() can take index 0. With no names the
  // library file is not written, and one that is already there stays as it was.
  void writeFinder(std::optional<FinderFace> face, const std::vector<std::string>& names = {}) const {
    LocalApp finder{.id = QUuid::createUuid(),
                    .url = url(folder.file("System/Library/CoreServices/Finder.app")),
                    .bundleID = "com.apple.finder"};
    finder.finderFace = face;
    writeApps({finder});
    std::vector<FinderCharacter> library;
    library.reserve(names.size());
    for (const std::string& name : names) library.push_back(character(name));
    if (!names.empty()) writeJsonFile(data("finder-characters.json"), library);
  }

  // The id is new on every call and no thumbnail is given, so a thumbnail found later was drawn by
  // the store.
  static FinderCharacter character(const std::string& name) {
    FinderFace face;
    face.eyes = FinderFace::Eyes::bold;
    return {.id = QUuid::createUuid(), .name = name, .face = face, .style = Style{}};
  }

  static FinderStore& store(Model& model) { return model.finder(); }
  // The reference points into the store's list and shows its state at the time of reading. A test
  // that compares before and after has to copy the record first.
  static const LocalApp& finder(const Model& model) { return model.localApps().at(0); }
  std::vector<FinderCharacter> library() const { return readList<FinderCharacter>(data("finder-characters.json")); }
  static std::vector<std::string> names(const std::vector<FinderCharacter>& characters) {
    std::vector<std::string> out;
    out.reserve(characters.size());
    for (const FinderCharacter& each : characters) out.push_back(each.name);
    return out;
  }
  // The message `run` throws; empty when it succeeds.
  template <class F>
  static std::string failure(F run) {
    try {
      run();
    } catch (const std::exception& error) {
      return error.what();
    }
    return {};
  }
  // Makes every write of the app list fail.
  void blockAppList() const {
    // The file has to go first, as a directory cannot be made over it. With a directory at that
    // path the list can no longer be written there.
    QFile::remove(QString::fromStdString(data("local-apps.json")));
    QDir().mkpath(QString::fromStdString(data("local-apps.json")));
  }

  FinderFaceArtwork artwork;
};

TEST_F(ModelFinderCharacters, SavingChecksTheNameAgainstTheFile) {
  FinderFace face;
  face.mouth = FinderFace::Mouth::grin;
  const struct {
    const char* what;
    std::string name;
    bool faceless;
    // An index into the library of "Ocean", "Cafe": the character to replace.
    std::optional<int> replacing;
    std::string error;
    std::vector<std::string> library;
  } cases[] = {
      {"blank", " \n\t ", false, {}, "Enter a character name.", {"Ocean", "Cafe"}},
      {"faceless", "Sky", true, {}, "Enter a character name.", {"Ocean", "Cafe"}},
      {"trimmed", "  Sky \n", false, {}, "", {"Ocean", "Cafe", "Sky"}},
      {"another's name in other case", "ocean", false, {}, "A character already has that name.", {"Ocean", "Cafe"}},
      {"another's name, replacing", "OCEAN", false, 1, "A character already has that name.", {"Ocean", "Cafe"}},
      {"own name in other case", "OCEAN", false, 0, "", {"OCEAN", "Cafe"}},
      {"accents differ", "Café", false, {}, "", {"Ocean", "Cafe", "Café"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a face there is nothing to keep as a character, and that case is refused with the
    // same message as a blank name.
    const auto model = storeWith(c.faceless ? std::nullopt : std::optional(face), {"Ocean", "Cafe"});
    const std::vector<FinderCharacter> before = library();
    // The ids are made anew for every case, so the table can hold only an index, which is turned
    // into an id here.
    const std::optional<QUuid> replacing = c.replacing ? std::optional(before[*c.replacing].id) : std::nullopt;
    EXPECT_EQ(failure([&] { store(*model).saveCharacter(c.name, finder(*model), replacing); }), c.error);
    const std::vector<FinderCharacter> after = library();
    EXPECT_EQ(names(after), c.library);
    EXPECT_EQ(names(model->finder().characters()), c.library);
    // Replacing keeps the character's id and its place in the list, and takes over the Finder's
    // face. Its own name in another case is allowed, so "Ocean" becomes "OCEAN".
    if (c.replacing && c.error.empty()) {
      EXPECT_EQ(after[*c.replacing].id, before[*c.replacing].id);
      EXPECT_EQ(after[*c.replacing].face, face);
    }
  }
}

TEST_F(ModelFinderCharacters, AnIdNoLongerInTheFileIsAppended) {
  const auto model = storeWith(FinderFace(), {"Ocean"});
  const QUuid gone = QUuid::createUuid();
  store(*model).saveCharacter("Sky", finder(*model), gone);
  EXPECT_EQ(names(library()), (std::vector<std::string>{"Ocean", "Sky"}));
  // The new entry takes the id that was asked for, not a fresh one.
  EXPECT_EQ(library()[1].id, gone);
}

TEST_F(ModelFinderCharacters, AddingKeepsTheFaceUnderTheFirstFreeNumberAndAppliesIt) {
  // With "Character 1" and "Character 3" present the gap is filled with 2; counting the entries
  // and adding one would give 3, which is taken.
  const struct {
    std::vector<std::string> present;
    std::string added;
  } cases[] = {
      {{}, "Character 1"},
      {{"Character 1", "Character 3"}, "Character 2"},
      {{"Character 1", "Character 2"}, "Character 3"},
      // The number the save would refuse is passed over rather than failing every add.
      {{"character 1"}, "Character 2"},
  };
  FinderFace face;
  face.eyes = FinderFace::Eyes::googly;
  // The case without names has to stay first. storeWith writes no library for it, so one left by
  // an earlier case would still be read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.added);
    const auto model = storeWith(face, c.present);
    // Drops what start-up logged, so that the one entry counted below belongs to the add.
    presenters.log.clear();
    store(*model).addCharacter(finder(*model));
    std::vector<std::string> expected = c.present;
    expected.push_back(c.added);
    const std::vector<FinderCharacter> written = library();
    ASSERT_EQ(names(written), expected);
    const FinderCharacter& added = written.back();
    EXPECT_EQ(added.face, face);
    EXPECT_EQ(saved()[0].editingCharacterID, added.id);
    EXPECT_EQ(finder(*model).editingCharacterID, added.id);
    EXPECT_EQ(presenters.entries("finder.configure").size(), 1u);
  }
}

TEST_F(ModelFinderCharacters, TheFileHoldsUpperCaseIdsAndTiffThumbnails) {
  const auto model = storeWith(FinderFace());
  store(*model).addCharacter(finder(*model));
  // The file is parsed as plain JSON instead of through readList, because the spelling of the id
  // and the form of the thumbnail are lost once they are decoded.
  const auto file = parseJson(read(data("finder-characters.json"))).as_array();
  ASSERT_EQ(file.size(), 1u);
  const std::string id(file[0].at("id").as_string());
  // An id of 36 characters is 32 hexadecimal digits and four hyphens, with no braces around them.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(QString::fromStdString(id), QString::fromStdString(id).toUpper());
  QByteArray tiff = QByteArray::fromBase64(QByteArray::fromStdString(std::string(file[0].at("thumbnail").as_string())));
  QBuffer buffer(&tiff);
  // The reader is given no format name, so the format it reports comes from the bytes themselves.
  QImageReader reader(&buffer);
  EXPECT_EQ(reader.format(), "tiff");
  const QImage thumbnail = reader.read();
  EXPECT_EQ(thumbnail.size(), QSize(128, 128));
  // The drawn face's blue left half.
  EXPECT_GT(thumbnail.pixelColor(30, 64).blue(), 200);
}

TEST_F(ModelFinderCharacters, ACharacterNeverKeepsTheInstalledArtwork) {
  const auto model = storeWith(FinderFace::original);
  store(*model).addCharacter(finder(*model));
  // A face of `original` is stored as the default drawn face. Adding also applies the character,
  // so the Finder's own record changes from `original` to that face too.
  EXPECT_EQ(library().at(0).face, FinderFace());
  EXPECT_EQ(finder(*model).finderFace, FinderFace());
}

// A library that cannot be read shows empty and is never replaced: every operation that
// writes it fails with the decoding error.
TEST_F(ModelFinderCharacters, AnUnreadableLibraryStaysAsItIs) {
  writeFinder(FinderFace());
  // The entry is valid JSON but has no style, so decoding fails with a message that names the
  // missing key. That word is looked for below.
  const std::string broken =
      R"([{"id":"11111111-2222-4333-8444-555555555555","name":"Old","face":)" + encodeJsonText(FinderFace()) + "}]";
  write("Metrigon/finder-characters.json", QByteArray::fromStdString(broken));
  const auto restarted = makeModel();
  EXPECT_TRUE(restarted->finder().characters().empty());
  const std::function<void()> operations[] = {
      [&] { store(*restarted).saveCharacter("New", finder(*restarted), std::nullopt); },
      [&] { store(*restarted).addCharacter(finder(*restarted)); },
      [&] { store(*restarted).deleteCharacter(QUuid::createUuid()); },
  };
  // The operations share one store, so a failed one must also leave nothing behind that would let
  // the next succeed and overwrite the file.
  for (const auto& operation : operations) {
    EXPECT_NE(failure(operation).find("style"), std::string::npos);
    EXPECT_EQ(read(data("finder-characters.json")), broken);
    EXPECT_EQ(finder(*restarted).editingCharacterID, std::nullopt);
  }
}

TEST_F(ModelFinderCharacters, ApplyingSetsTheLookAndLinksTheCharacter) {
  const auto model = storeWith(FinderFace(), {"Ocean"});
  FinderCharacter ocean = model->finder().characters().at(0);
  // Sets every field that applying must clear or replace: the paused face, the switch to the
  // original icon, the badge options and the hue.
  LocalApp& edited = core(*model).editableLocalApps()[0];
  edited.pausedFinderFace = FinderFace::original;
  edited.showsOriginal = true;
  edited.style.hue = 40;
  edited.badgeOptions = BadgeOptions{};

  store(*model).applyFinderCharacter(ocean, finder(*model).id);
  // A copy of the record as it is after applying. Its fields are checked one by one, and then the
  // file is compared with it as a whole.
  LocalApp expected = finder(*model);
  EXPECT_EQ(expected.editingCharacterID, ocean.id);
  EXPECT_EQ(expected.finderFace, ocean.face);
  EXPECT_EQ(expected.pausedFinderFace, std::nullopt);
  EXPECT_EQ(expected.style, ocean.style);
  EXPECT_EQ(expected.badgeOptions, std::nullopt);
  EXPECT_EQ(expected.showsOriginal, std::nullopt);
  EXPECT_EQ(saved()[0], expected);

  // No character: the classic face and style, unlinked.
  store(*model).applyFinderCharacter(std::nullopt, finder(*model).id);
  EXPECT_EQ(finder(*model).editingCharacterID, std::nullopt);
  EXPECT_EQ(finder(*model).finderFace, FinderFace());
  EXPECT_EQ(finder(*model).style, Style());
  EXPECT_EQ(saved()[0], finder(*model));

  // Another app's id changes nothing.
  presenters.log.clear();
  store(*model).applyFinderCharacter(ocean, QUuid::createUuid());
  EXPECT_EQ(finder(*model).editingCharacterID, std::nullopt);
  EXPECT_TRUE(presenters.log.empty());
}

TEST_F(ModelFinderCharacters, AFailedSaveWhileApplyingRestoresTheRecord) {
  const auto model = storeWith(FinderFace(), {"Ocean"});
  // This hue is in memory only and was never saved. The restore must bring back the record as it
  // was just before the call, which reading the file again would not do.
  core(*model).editableLocalApps()[0].style.hue = 40;
  const LocalApp before = finder(*model);
  blockAppList();
  presenters.log.clear();
  EXPECT_NE(failure([&] { store(*model).applyFinderCharacter(model->finder().characters()[0], before.id); }), "");
  EXPECT_EQ(finder(*model), before);
  // The presenters must not be handed a look that could not be saved.
  EXPECT_TRUE(presenters.entries("finder.configure").empty());
}

TEST_F(ModelFinderCharacters, DeletingUnlinksWithoutTouchingTheLook) {
  const auto model = storeWith(FinderFace(), {"Ocean", "Sky"});
  const FinderCharacter ocean = model->finder().characters()[0];
  const FinderCharacter sky = model->finder().characters()[1];
  store(*model).applyFinderCharacter(ocean, finder(*model).id);
  // Kept as a copy, so that the record after the deletion can be compared in every field but the
  // link.
  const LocalApp linked = finder(*model);

  // Another character: the link stays.
  store(*model).deleteCharacter(sky.id);
  EXPECT_EQ(names(library()), std::vector<std::string>{"Ocean"});
  EXPECT_EQ(finder(*model).editingCharacterID, ocean.id);

  presenters.log.clear();
  store(*model).deleteCharacter(ocean.id);
  EXPECT_TRUE(library().empty());
  LocalApp unlinked = linked;
  unlinked.editingCharacterID = std::nullopt;
  EXPECT_EQ(finder(*model), unlinked);
  EXPECT_EQ(saved()[0], unlinked);
  // Only the link has changed, not the look, so the tiles are not configured again.
  EXPECT_TRUE(presenters.entries("finder.configure").empty());
}

// The edited character follows every save of the app list, with a fresh thumbnail, and
// only when its look differs.
TEST_F(ModelFinderCharacters, SavingTheAppListWritesTheEditedCharacterBack) {
  const auto model = storeWith(FinderFace(), {"Ocean"});
  store(*model).applyFinderCharacter(model->finder().characters()[0], finder(*model).id);
  const std::string unchanged = read(data("finder-characters.json"));
  // The character still has no thumbnail here, yet the file stays the same to the byte: an equal
  // look does not cause one to be drawn and written.
  core(*model).saveLocalApps();
  EXPECT_EQ(read(data("finder-characters.json")), unchanged);

  FinderFace edited = *finder(*model).finderFace;
  edited.eyeSize = 1.4;
  core(*model).editableLocalApps()[0].finderFace = edited;
  core(*model).saveLocalApps();
  const FinderCharacter written = library().at(0);
  EXPECT_EQ(written.name, "Ocean");
  EXPECT_EQ(written.face, edited);
  EXPECT_TRUE(written.thumbnail.has_value());
}

// A characters file that went bad while a character is edited must not cost the app list
// its edits: the list is written and the failure shown; adding stops on it.
TEST_F(ModelFinderCharacters, AFailedWriteBackStillWritesTheAppList) {
  const auto model = storeWith(FinderFace(), {"Ocean"});
  store(*model).applyFinderCharacter(model->finder().characters()[0], finder(*model).id);
  // Broken only after the character is applied, so the store already holds a good library and a
  // link, and meets the bad file when it writes back.
  write("Metrigon/finder-characters.json", "[{]");
  FinderFace edited = *finder(*model).finderFace;
  edited.eyeSize = 1.4;
  core(*model).editableLocalApps()[0].finderFace = edited;

  core(*model).saveLocalApps();
  EXPECT_EQ(saved()[0].finderFace, edited);
  EXPECT_NE(model->note(), "");
  EXPECT_NE(failure([&] { store(*model).addCharacter(finder(*model)); }), "");
  EXPECT_EQ(read(data("finder-characters.json")), "[{]");
}

// Face edits show on the tiles at once and are written once, a pause after the last.
TEST_F(ModelFinderCharacters, FaceEditsAreWrittenOnceAfterThePause) {
  pauseScale = 1;
  const auto model = storeWith(FinderFace());
  const QUuid id = finder(*model).id;
  QSignalSpy writes(model.get(), &Model::listSaved);
  presenters.log.clear();
  QElapsedTimer sinceLast;
  // The eye size runs from 1.01 to 1.1, and the last value is the one expected in the file. The
  // edits come 100 ms apart, less than the pause, so each one starts the wait again.
  for (int step = 1; step <= 10; ++step) {
    FinderFace face = *finder(*model).finderFace;
    face.eyeSize = 1 + step / 100.0;
    model->finder().setFinder(face, id);
    // Restarted at every edit, so the time measured below runs from the last one.
    sinceLast.start();
    if (step < 10) QTest::qWait(100);
  }
  // Nine waits of 100 ms have passed by now. A pause counted from the first edit would already
  // have written the list.
  EXPECT_EQ(writes.count(), 0);
  EXPECT_EQ(presenters.entries("finder.configure").size(), 10u);
  ASSERT_TRUE(waitFor([&] { return writes.count() == 1; }));
  // A coarse timer may fire up to 5 % early.
  EXPECT_GE(sinceLast.elapsed(), 237);
  EXPECT_DOUBLE_EQ(saved()[0].finderFace->eyeSize, 1.1);
  EXPECT_FALSE(model->savePending(id));
}

TEST_F(ModelFinderCharacters, TurningTheFaceOffAndOnWritesAtOnce) {
  const auto model = storeWith(FinderFace());
  const QUuid id = finder(*model).id;
  FinderFace edited;
  edited.eyes = FinderFace::Eyes::googly;
  // This edit is still waiting for its delayed save when the face is turned off, so the file does
  // not hold it yet.
  model->finder().setFinder(edited, id);
  ASSERT_TRUE(model->savePending(id));

  // The face moves to pausedFinderFace instead of being dropped. What moves is the latest edit
  // from memory, although it had not been written.
  model->finder().setFinder(std::nullopt, id);
  EXPECT_EQ(saved()[0].finderFace, std::nullopt);
  EXPECT_EQ(saved()[0].pausedFinderFace, edited);
  EXPECT_TRUE(model->savePending(id)) << "the waiting save is not cancelled";

  // Turning the face on again is also written without a pause and empties the paused face, so a
  // face is never held in both fields.
  model->finder().setFinder(edited, id);
  EXPECT_EQ(saved()[0].finderFace, edited);
  EXPECT_EQ(saved()[0].pausedFinderFace, std::nullopt);
}

TEST_F(ModelFinderCharacters, WhatAFaceEditShowsOnTheTiles) {
  const auto model = storeWith(FinderFace());
  const QUuid id = finder(*model).id;
  QSignalSpy changes(model.get(), &Model::localAppsChanged);
  presenters.log.clear();
  model->finder().setFinder(FinderFace(), id);
  EXPECT_TRUE(presenters.log.empty()) << "an equal face does nothing";
  EXPECT_EQ(changes.count(), 0);
  EXPECT_FALSE(model->savePending(id));

  FinderFace finished;
  finished.finish = IconShader{};
  // A finish that arrives with the face is moved to the style's iconShader and removed from the
  // face, so it is kept in one place.
  model->finder().setFinder(finished, id);
  EXPECT_EQ(finder(*model).finderFace->finish, std::nullopt);
  EXPECT_EQ(finder(*model).style.iconShader, IconShader{});

  // While the original icon is shown, the edit is still taken but the tiles are told to show no
  // Finder face.
  core(*model).editableLocalApps()[0].showsOriginal = true;
  presenters.log.clear();
  FinderFace other;
  other.mouth = FinderFace::Mouth::cat;
  model->finder().setFinder(other, id);
  EXPECT_EQ(presenters.log, RecordingPresenters::Log{"finder.configure none"});
}

TEST_F(ModelFinderCharacters, AddingTheFinderTurnsItsFaceOnOnce) {
  FinderFace kept;
  kept.eyes = FinderFace::Eyes::happy;
  const struct {
    const char* what;
    std::optional<std::optional<FinderFace>> listed;  // none: not configured
    std::optional<FinderFace> paused;
    FinderFace face;
  } cases[] = {
      {"not configured", std::nullopt, std::nullopt, FinderFace::original},
      {"with a face", std::optional(std::optional(kept)), std::nullopt, kept},
      {"off with a kept face", std::optional(std::optional<FinderFace>()), kept, kept},
      {"off without one", std::optional(std::optional<FinderFace>()), std::nullopt, FinderFace::original},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts every case from an empty data folder. Otherwise the case that expects no configured
    // Finder could find a list from another one.
    QDir(QString::fromStdString(folder.file("Metrigon"))).removeRecursively();
    bundle("System/Library/CoreServices/Finder.app", "com.apple.finder");
    if (c.listed) {
      // The inner optional may itself be empty, which writes a Finder that is listed but has its
      // face turned off.
      writeFinder(*c.listed);
      if (c.paused) {
        // writeFinder cannot set a paused face, so the written list is read back, changed and
        // written again before the model is made.
        std::vector<LocalApp> apps = readList<LocalApp>(data("local-apps.json"));
        apps[0].pausedFinderFace = c.paused;
        writeApps(apps);
      }
    }
    const auto model = makeModel();
    model->finder().addFinder();
    EXPECT_EQ(model->note(), "");
    ASSERT_EQ(model->localApps().size(), 1u);
    // Adding also selects the Finder, whether it was new or already listed.
    EXPECT_EQ(model->localApp()->id, finder(*model).id);
    EXPECT_EQ(finder(*model).finderFace, c.face);
    // A paused face that was turned on again must not stay behind as paused.
    EXPECT_EQ(finder(*model).pausedFinderFace, std::nullopt);
  }
}

TEST_F(ModelFinderCharacters, AFailedDelayedSaveIsShownAndEndsItsWait) {
  const auto model = storeWith(FinderFace());
  const QUuid id = finder(*model).id;
  // Blocked after the model is made, since start-up has to read the list first.
  blockAppList();
  FinderFace edited;
  edited.eyes = FinderFace::Eyes::round;
  model->finder().setFinder(edited, id);
  // The wait has to end even though the write fails; a save still marked as pending would let this
  // time out.
  ASSERT_TRUE(waitFor([&] { return !model->savePending(id); }));
  EXPECT_NE(model->note(), "");
}

}  // namespace
}  // namespace kd
