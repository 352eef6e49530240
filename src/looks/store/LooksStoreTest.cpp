// Saved looks and look batches over real files in a temporary data folder: the looks
// file, the batch record, and apply and undo runs item by item.
#include "looks/store/LooksFixture.h"
#include "looks/store/LooksStore.h"
#include "model/core/LocalAppError.h"

namespace kd {
namespace {

// Runs the looks store through a real model against JSON files in the fixture's data folder, and
// checks both what the model reports and what the files hold afterwards. A typical case sets up
// the starting files, makes a model, records a batch and runs it by id, with false to apply and
// true to undo. Files meant to be found at start-up have to be written before makeModel. A batch
// has to be recorded or on file before its run. Failures come from damaged text, a removed app
// folder or blockWrites, and the earlier state must then survive.
class LooksStoreTest : public LooksFixture {};

// ---- The looks file

TEST_F(LooksStoreTest, NamesAreUniqueWithoutCaseAndNewLooksGoLast) {
  const auto model = makeModel();
  model->saveLook(dusk("ocean"));
  // Taken after the first save, so the checks below count only what the later attempts add.
  const int saves = rewards.saves;
  const std::string before = read(data("looks.json"));

  // Only LocalAppError is caught, so another exception type fails the test. The wording is checked
  // because LookSheet::save shows it to the user unchanged.
  try {
    model->saveLook(dusk("Ocean"));
    ADD_FAILURE() << "a second Ocean was saved";
  } catch (const LocalAppError& error) {
    EXPECT_STREQ(error.what(), "A look with that name already exists.");
  }
  // The refusal has to come before the file is touched and before a reward is saved.
  EXPECT_EQ(read(data("looks.json")), before);
  EXPECT_EQ(rewards.saves, saves);

  // "Ocean 2" is a different name, not a clash with "Ocean", so it is accepted and must land at
  // the end of the list.
  const SavedLook second = dusk("Ocean 2");
  model->saveLook(second);
  const auto stored = readList<SavedLook>(data("looks.json"));
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored.back(), second);
  EXPECT_EQ(model->looks().savedLooks(), stored);
  EXPECT_EQ(rewards.saves, saves + 1);
  EXPECT_TRUE(rewards.last.savedLook);
}

// A file the store cannot read would lose every look if a save replaced it.
TEST_F(LooksStoreTest, ADamagedFileRefusesEverySave) {
  // Two kinds of damage: JSON cut off in the middle of an object, and well-formed JSON whose only
  // look has no id.
  for (const char* damaged :
       {"[{\"id\": 1", "[{\"name\": \"No id\", \"treatment\": {}, \"keepsTargetColors\": false}]"}) {
    SCOPED_TRACE(damaged);
    write("Metrigon/looks.json", damaged);
    const auto model = makeModel();
    // The second attempt shows that the first refusal does not leave an empty list behind that a
    // later save would accept and write over the file.
    for (int attempt = 0; attempt < 2; ++attempt) EXPECT_ANY_THROW(model->saveLook(dusk()));
    EXPECT_TRUE(model->looks().savedLooks().empty());
    EXPECT_EQ(read(data("looks.json")), damaged);
  }
}

TEST_F(LooksStoreTest, ARetiredShaderIsDroppedAndTheFileRewritten) {
  // The real encoder writes the text and one value is swapped, so the file differs from a valid
  // one only in its effect name.
  SavedLook stamped = dusk("Stamp");
  write("Metrigon/looks.json", QByteArray::fromStdString(encodeJsonText(std::vector{stamped}))
                                   .replace("\"effect\":\"Chrome\"", "\"effect\":\"Rubber Stamp\""));
  const auto model = makeModel();
  // Only the shader goes; the rest of the look is expected to survive. No save is called here, so
  // loading alone has to rewrite the file.
  stamped.shader.reset();
  EXPECT_EQ(model->looks().savedLooks(), std::vector{stamped});
  EXPECT_EQ(readList<SavedLook>(data("looks.json")), std::vector{stamped});
  EXPECT_EQ(read(data("looks.json")).find("Rubber Stamp"), std::string::npos);
}

// ---- The batch record

TEST_F(LooksStoreTest, AFailedRecordKeepsTheLastBatch) {
  const auto model = makeModel();
  const LookBatch first = batchOf(dusk(), {app("One")});
  model->looks().recordBatch(first);
  // Blocked only after the first batch is on file, so just the second write fails.
  blockWrites("overlay-look-batch.json");
  EXPECT_ANY_THROW(model->looks().recordBatch(batchOf(dusk(), {app("Two")})));
  // The batch in memory must not run ahead of the file: after the failed write the first one is
  // still the last batch.
  EXPECT_EQ(model->looks().lastLookBatch(), first);
}

TEST_F(LooksStoreTest, AnUnknownOutcomeMeansNoBatchAtStartUp) {
  // One outcome word is changed from "Waiting" to "Queued". The whole record is then rejected,
  // instead of the item being dropped or given a guessed outcome.
  write("Metrigon/overlay-look-batch.json",
        QByteArray::fromStdString(encodeJsonText(batchOf(dusk(), {app("One")}))).replace("Waiting", "Queued"));
  EXPECT_EQ(makeModel()->looks().lastLookBatch(), std::nullopt);
}

// Outcomes this program never assigns are carried: retried, offered for undo, or
// written back as they were, with their details and permission flags.
TEST_F(LooksStoreTest, OutcomesOfTheFormatAreRunByTheirSets) {
  const std::vector<LocalApp> apps = {app("Blocked"), app("Unverified"), app("Unchanged")};
  const SavedLook look = dusk();
  // The second app already carries the look in the list, as it would if a write went through but
  // was never confirmed.
  configure({apps[0], applied(apps[1], look), apps[2]});
  LookBatch batch = batchOf(look, apps);
  batch.items[0].outcome = LookOutcome::blocked;
  batch.items[1].outcome = LookOutcome::unverified;
  // Undo needs the record from before the look. Without it the second item would have nothing to
  // go back to.
  batch.items[1].previous = apps[1];
  // Detail and permission flag are both filled in, so the final comparison notices a rewrite that
  // loses either one.
  batch.items[2] = {.target = apps[2], .outcome = LookOutcome::unchanged, .detail = "kept", .needsPermission = true};
  write("Metrigon/overlay-look-batch.json", QByteArray::fromStdString(encodeJsonText(batch)));
  const auto model = makeModel();
  ASSERT_EQ(model->looks().lastLookBatch(), batch);

  model->looks().runLookBatch(batch.id, false);
  // Applying retries the blocked item only. The unconfirmed one keeps its outcome, and the
  // unchanged one belongs to neither run.
  EXPECT_EQ(outcomes(storedBatch()), (std::vector<std::string>{"Applied", "Write unconfirmed", "Unchanged"}));
  // Undo takes the item just applied and the unconfirmed one, which explains two Restored results
  // after a single successful apply.
  model->looks().runLookBatch(batch.id, true);
  const LookBatch stored = storedBatch();
  EXPECT_EQ(outcomes(stored), (std::vector<std::string>{"Restored", "Restored", "Unchanged"}));
  EXPECT_EQ(stored.items[2], batch.items[2]);
  EXPECT_EQ(saved(), apps);
}

// ---- Runs

TEST_F(LooksStoreTest, AMovedAppFailsAndTheBatchIsWrittenAroundEveryChange) {
  const std::vector<LocalApp> apps = {app("One"), app("Two"), app("Three")};
  // Removed after app() has produced the record, so the batch names a folder that is no longer
  // there when the run reaches it.
  QDir(apps[1].url.toLocalFile()).removeRecursively();
  const auto model = makeModel();
  const LookBatch batch = batchOf(dusk(), apps);
  model->looks().recordBatch(batch);

  // The file as recorded, then each state it is replaced with.
  std::vector<std::vector<std::string>> written = {outcomes(storedBatch())};
  std::vector<bool> busy;
  // The handler reads the file, not the model, so each entry is what a restart at that moment
  // would find. Signals that leave the outcomes as they were add no entry.
  QObject::connect(&model->looks(), &LooksStore::lookBatchChanged, [&] {
    busy.push_back(model->looks().lookBatchBusy());
    const std::vector<std::string> now = outcomes(storedBatch());
    if (written.empty() || written.back() != now) written.push_back(now);
  });
  model->looks().runLookBatch(batch.id, false);

  using Row = std::vector<std::string>;
  // The pending outcome reaches the file before Applied does, so an interrupted write can be
  // recognised. The missing app goes straight from Waiting to Failed, and the third is still run
  // after it.
  EXPECT_EQ(written, (std::vector<Row>{{"Waiting", "Waiting", "Waiting"},
                                       {"Write pending confirmation", "Waiting", "Waiting"},
                                       {"Applied", "Waiting", "Waiting"},
                                       {"Applied", "Failed", "Waiting"},
                                       {"Applied", "Failed", "Write pending confirmation"},
                                       {"Applied", "Failed", "Applied"}}));
  EXPECT_EQ(details(*model->looks().lastLookBatch()),
            (std::vector<std::optional<std::string>>{std::nullopt, "The app has moved.", std::nullopt}));
  // Busy must already be set at the first signal and be cleared by the time the run returns.
  EXPECT_TRUE(busy.front());
  EXPECT_FALSE(model->looks().lookBatchBusy());
  EXPECT_EQ(saved(), (std::vector{applied(apps[0], batch.look), applied(apps[2], batch.look)}));
}

// A target named by its folder URL ("…/One.app/") is the configured app, not a moved one.
TEST_F(LooksStoreTest, ATargetNamedByItsFolderURLIsApplied) {
  const LocalApp one = app("One");
  configure({one});
  const auto model = makeModel();
  LocalApp target = one;
  // QUrl compares the forms with and without the final slash as different, so plain equality would
  // miss the configured app.
  target.url = QUrl::fromLocalFile(one.url.toLocalFile() + "/");
  const LookBatch batch = batchOf(dusk(), {target});
  model->looks().recordBatch(batch);

  model->looks().runLookBatch(batch.id, false);
  EXPECT_EQ(outcomes(storedBatch()), std::vector<std::string>{"Applied"});
  // One record, still under its original URL: the slash form neither replaces it nor adds a second
  // entry.
  EXPECT_EQ(saved(), std::vector{applied(one, batch.look)});
}

// The configured app changes in place and keeps what the look does not carry; the
// new one is appended; undo gives back the list as it was.
TEST_F(LooksStoreTest, ApplyReplacesOrAppendsAndUndoRestoresTheList) {
  const LocalApp kept = app("Kept");
  const LocalApp configured = app("Configured");
  const LocalApp fresh = app("Fresh");
  configure({configured, kept});
  const auto model = makeModel();
  // The batch order is the reverse of what the list needs, so the result shows that a configured
  // app keeps its place and only the new one goes to the end.
  const LookBatch batch = batchOf(dusk(), {fresh, configured});
  model->looks().recordBatch(batch);

  model->looks().runLookBatch(batch.id, false);
  const std::vector<LocalApp> list = saved();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list, (std::vector{applied(configured, batch.look), kept, applied(fresh, batch.look)}));
  // Replacements, custom icon and emblem stay with the app, while the color mode comes from the
  // look.
  EXPECT_EQ(list[0].style.treatment->replacements, configured.style.treatment->replacements);
  EXPECT_EQ(list[0].style.treatment->mode, ArtworkColorMode::inks);
  EXPECT_EQ(list[0].style.customIcon, configured.style.customIcon);
  EXPECT_EQ(list[0].style.emblem, configured.style.emblem);
  EXPECT_EQ(model->localApps(), list);

  model->looks().runLookBatch(batch.id, true);
  EXPECT_EQ(outcomes(storedBatch()), (std::vector<std::string>{"Restored", "Restored"}));
  // The fresh app was not configured before the batch, so undoing it removes its entry altogether.
  EXPECT_EQ(saved(), (std::vector{configured, kept}));
}

TEST_F(LooksStoreTest, UndoRefusesAnAppEditedAfterTheLookAndEndsApplying) {
  const std::vector<LocalApp> apps = {app("One"), app("Two")};
  configure(apps);
  const auto model = makeModel();
  const LookBatch batch = batchOf(dusk(), apps);
  model->looks().recordBatch(batch);
  model->looks().runLookBatch(batch.id, false);
  // Changes the first app between apply and undo, so its style no longer matches what the look
  // left there.
  Style edited = model->localApps()[0].style;
  edited.hue = 200;
  model->editLocal(0, edited);

  model->looks().runLookBatch(batch.id, true);
  const LookBatch undone = storedBatch();
  // The refusal concerns one item only; the second app is still restored in the same run.
  EXPECT_EQ(outcomes(undone), (std::vector<std::string>{"Undo failed", "Restored"}));
  EXPECT_EQ(details(undone), (std::vector<std::optional<std::string>>{
                                 "The appearance was edited after applying the look.", std::nullopt}));
  EXPECT_TRUE(undone.undoStarted);
  EXPECT_EQ(model->localApps()[1], apps[1]);

  // Once undo has started, applying does nothing, and the failed item stays offered
  // for undo.
  const std::string file = read(data("overlay-look-batch.json"));
  const std::vector<LocalApp> list = model->localApps();
  model->looks().runLookBatch(batch.id, false);
  EXPECT_EQ(read(data("overlay-look-batch.json")), file);
  EXPECT_EQ(model->localApps(), list);
  // The edit is still in place, so trying again ends in the same refusal and leaves the restored
  // item alone.
  model->looks().runLookBatch(batch.id, true);
  EXPECT_EQ(outcomes(storedBatch()), (std::vector<std::string>{"Undo failed", "Restored"}));
}

// Undo gives back only the look's styles; what changed on the record since stays.
TEST_F(LooksStoreTest, UndoKeepsWhatChangedOutsideTheStyles) {
  LocalApp finder = app("Finder");
  finder.separateDarkAppearance = true;
  finder.darkStyle = finder.style;
  configure({finder});
  const auto model = makeModel();
  const LookBatch batch = batchOf(dusk(), {finder}, IconAppearance::dark);
  model->looks().recordBatch(batch);
  model->looks().runLookBatch(batch.id, false);
  // Changes two fields outside the styles between apply and undo, directly in the list.
  ASSERT_TRUE(core(*model).changeLocalApps([](std::vector<LocalApp>& apps) {
    apps[0].finderFace = FinderFace::original;
    apps[0].showsOriginal = true;
  }));

  model->looks().runLookBatch(batch.id, true);
  // Putting back the whole earlier record would lose both later changes, so the expected value is
  // the old record plus those two.
  LocalApp expected = finder;
  expected.finderFace = FinderFace::original;
  expected.showsOriginal = true;
  EXPECT_EQ(saved(), std::vector{expected});
}

// A Dark batch changes the dark style of an app that keeps one and the only style of
// the others; a batch without an appearance is light.
TEST_F(LooksStoreTest, TheBatchAppearanceChoosesTheStyle) {
  LocalApp twoStyles = app("Twofold");
  twoStyles.separateDarkAppearance = true;
  // Both styles start out equal, so a difference found later can only come from the batch.
  twoStyles.darkStyle = twoStyles.style;
  const LocalApp oneStyle = app("Single");
  const SavedLook look = dusk();
  const struct {
    std::optional<IconAppearance> appearance;
    bool darkChanges;
  } cases[] = {{IconAppearance::dark, true}, {IconAppearance::light, false}, {std::nullopt, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.darkChanges);
    // Resets the list for each case; otherwise the look applied in one round would still be there
    // in the next.
    configure({twoStyles, oneStyle});
    const auto model = makeModel();
    const LookBatch batch = batchOf(look, {twoStyles, oneStyle}, c.appearance);
    model->looks().recordBatch(batch);
    model->looks().runLookBatch(batch.id, false);
    const std::vector<LocalApp> list = saved();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].style, c.darkChanges ? twoStyles.style : look.applying(twoStyles.style));
    EXPECT_EQ(*list[0].darkStyle, c.darkChanges ? look.applying(*twoStyles.darkStyle) : *twoStyles.darkStyle);
    // Holds in all three cases, the dark one included, because this app has just one style to
    // change.
    EXPECT_EQ(list[1].style, look.applying(oneStyle.style));
  }
}

// Undo after a restart works from the records read back, doubles and all.
TEST_F(LooksStoreTest, UndoAfterARestartUsesTheRecordsReadBack) {
  const std::vector<LocalApp> apps = {app("One", 1), app("Two", 2)};
  configure(apps);
  const LookBatch batch = batchOf(dusk(), apps);
  {
    // This model is gone before the next is made, so the second can know the batch only from the
    // files.
    const auto model = makeModel();
    model->looks().recordBatch(batch);
    model->looks().runLookBatch(batch.id, false);
  }
  const auto model = makeModel();
  model->looks().runLookBatch(batch.id, true);
  EXPECT_EQ(outcomes(storedBatch()), (std::vector<std::string>{"Restored", "Restored"}));
  // The comparison is exact, so a number altered on its way through the files would show up here.
  EXPECT_EQ(saved(), apps);
}

// With the batch file unwritable the run records nothing and touches no app.
TEST_F(LooksStoreTest, AnUnwritableBatchFileStopsTheRun) {
  const std::vector<LocalApp> apps = {app("One"), app("Two")};
  configure(apps);
  const auto model = makeModel();
  const LookBatch batch = batchOf(dusk(), apps);
  model->looks().recordBatch(batch);
  // The recording above succeeds; from here on it is the run's own writes that fail.
  blockWrites("overlay-look-batch.json");
  EXPECT_ANY_THROW(model->looks().runLookBatch(batch.id, false));
  // Busy has to be cleared on the throwing path too, or the sheet, which is disabled while busy,
  // would stay unusable.
  EXPECT_FALSE(model->looks().lookBatchBusy());
  EXPECT_EQ(model->looks().lastLookBatch(), batch);
  // The record is written before an app is changed, so a failure there leaves the list as
  // configured.
  EXPECT_EQ(saved(), apps);
}

}  // namespace
}  // namespace kd
