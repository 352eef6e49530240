/*
 * Drives the editor through its real snapshot thread with solid-colour artwork and renderers that
 * record or delay each call. Collection covers the usual path: a test changes its subjects, calls
 * the editor, lets settle() run the event loop, then reads the results. GatedSnapshots and a
 * semaphore that occupies the thread cover the timing: what is shown while work is queued, which
 * result wins and what happens when the editor goes early. The snapshot thread is shared by the
 * whole process, so each test must leave it with no work that still uses its locals.
 */
#include "sharing/ShareCardEditor.h"

#include "live/ai/product/ThinkingPulse.h"
#include "testing/EventLoopWatchdog.h"
#include "testing/TestFolder.h"

#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>

namespace kd::sharing {
namespace {

// One solid colour, so a single pixel of a finished card tells which icon was drawn there.
QImage filledImage(QColor color) {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// The subject and its LiveProfile share one fresh id, so two profiles of the same name remain
// different icons.
CollectionSubject profile(const std::string& name, std::optional<double> reading = std::nullopt) {
  const QUuid id = QUuid::createUuid();
  return {.id = id, .profile = LiveProfile{.id = id, .name = name}, .base = filledImage(Qt::blue), .reading = reading};
}

// The name goes in only through the bundle's path, and the tests expect to read it back from the
// creation. Without artwork the base is a null image, which snapshot() leaves out while the id
// still counts as selected.
CollectionSubject collectionApp(const std::string& name, bool artwork = true) {
  const QUuid id = QUuid::createUuid();
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString("/Applications/" + name + ".app"));
  return {.id = id, .app = LocalApp{.id = id, .url = url}, .base = artwork ? filledImage(Qt::red) : QImage()};
}

// A store whose icons a test changes, and a still renderer that records what it drew.
struct Collection {
  std::vector<CollectionSubject> subjects;
  std::vector<StillInput> stills;
  std::deque<double> draws;
  // Declared after the containers its functions use, so it is built after them and destroyed
  // before them.
  ShareCardEditor editor{{.ids =
                              [this] {
                                std::vector<QUuid> ids;
                                for (const CollectionSubject& each : subjects) ids.push_back(each.id);
                                return ids;
                              },
                          .subjects = [this] { return subjects; }},
                         renderers(),
                         [this] {
                           // A test must queue a draw for each profile before it turns examples
                           // on, because front() needs a deque that isn't empty.
                           const double next = draws.front();
                           draws.pop_front();
                           return next;
                         }};

  // The worker may still be in a renderer of ours when the editor goes.
  ~Collection() { snapshotThread().waitForDone(); }

  // Waits for the snapshot being made and the card combined.
  void settle() {
    // Waiting must run the event loop, as the results arrive through it. The two flags leave no
    // gap between the stages: the handler that clears preparing() calls compose(), which sets
    // composing() before the loop goes on.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !editor.preparing() && !editor.composing(); }, 20000));
  }

  SnapshotRenderers renderers() {
    SnapshotRenderers r;
    r.artwork = [this](const StillInput& input) {
      // This runs on the snapshot thread without a lock, so tests read or clear stills only once
      // settle() has returned. Its size is the number of artwork calls, which shows whether icons
      // were snapshotted again.
      stills.push_back(input);
      return input.base;
    };
    return r;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> shown;
    for (const CollectionEntry& entry : editor.icons()) shown.push_back(entry.creation.name);
    return shown;
  }
  std::vector<std::optional<double>> used() const {
    std::vector<std::optional<double>> values;
    for (const StillInput& still : stills) values.push_back(still.used);
    return values;
  }
};

TEST(ShareCardEditorTest, CountsSelectedIdsAndSaysWhyThereIsNoCard) {
  struct Case {
    const char* name;
    std::vector<CollectionSubject> subjects;
    int deselected;  // the first this many are toggled off
    QString title;
    QString hint;
  };
  // The title counts selected ids while the hint depends on the icons made. Mail and Bare give
  // "Icons (2)" and a card of Mail alone; Bare by itself gives "Icons (1)" and no card.
  const std::vector<Case> cases = {
      {"nothing configured", {}, 0, "Icons (0)", "Add an icon to create a share card."},
      {"an app without artwork still counts",
       {collectionApp("Mail"), collectionApp("Bare", false)},
       0,
       "Icons (2)",
       ""},
      {"only an app without artwork",
       {collectionApp("Bare", false)},
       0,
       "Icons (1)",
       "Add an icon to create a share card."},
      {"everything deselected", {profile("Chat"), collectionApp("Mail")}, 2, "Icons (0)", "Choose an icon to include."},
      {"one left", {profile("Chat"), collectionApp("Mail")}, 1, "Icons (1)", ""},
  };
  for (const Case& c : cases) {
    Collection collection;
    collection.subjects = c.subjects;
    collection.editor.appear();
    collection.settle();
    // Deselecting the last icon clears the card at once, while any other toggle queues a new
    // combination, hence the second settle().
    for (int i = 0; i < c.deselected; ++i) collection.editor.toggle(c.subjects[i].id, false);
    collection.settle();
    EXPECT_EQ(collection.editor.iconsTitle(), c.title) << c.name;
    EXPECT_EQ(collection.editor.hint(), c.hint) << c.name;
    // After settling, an empty hint and a card must go together.
    EXPECT_EQ(collection.editor.card().has_value(), c.hint.isEmpty()) << c.name;
  }
}

TEST(ShareCardEditorTest, ProfilesComeFirstAndTogglesRecombineWithoutNewSnapshots) {
  Collection collection;
  // An app stands first in the store on purpose, so the expected names show that profiles are
  // moved ahead while Mail and Notes keep their order.
  collection.subjects = {collectionApp("Mail"), profile("Chat"), collectionApp("Notes")};
  collection.editor.appear();
  collection.settle();
  EXPECT_EQ(collection.names(), (std::vector<std::string>{"Chat", "Mail", "Notes"}));
  ASSERT_EQ(collection.stills.size(), 3U);

  // Mail goes off, then Chat goes off and on again, which leaves Chat and Notes selected. Three
  // combinations are asked for, yet the count of stills stays at three.
  collection.editor.toggle(collection.subjects[0].id, false);
  collection.editor.toggle(collection.subjects[1].id, false);
  collection.editor.toggle(collection.subjects[1].id, true);
  collection.settle();
  EXPECT_EQ(collection.stills.size(), 3U);
  EXPECT_EQ(collection.editor.iconsTitle(), "Icons (2)");
  ASSERT_TRUE(collection.editor.card());
  EXPECT_TRUE(collection.editor.card()->isCollection);
  EXPECT_EQ(collection.editor.card()->name, "Icon Card");
}

TEST(ShareCardEditorTest, ExampleUsageDrawsUniformlyFromOneToNinetyNineOnlyForProfiles) {
  Collection collection;
  collection.subjects = {profile("Chat", 40), profile("Code"), collectionApp("Mail")};
  collection.editor.appear();
  collection.settle();
  EXPECT_TRUE(collection.editor.offersExamples());
  // With examples off, a profile shows its own reading or none, and an app has none.
  EXPECT_EQ(collection.used(), (std::vector<std::optional<double>>{40, std::nullopt, std::nullopt}));

  collection.stills.clear();
  // Each snapshot takes two draws, one per profile. Turning examples on uses 0 and 0.5, giving 1
  // and 50; the second snapshot uses 0.25 and 1, giving 25.5 and 99. The app between them takes no
  // draw.
  collection.draws = {0, 0.5, 0.25, 1};
  collection.editor.setExamples(true);
  collection.settle();
  collection.editor.snapshot();  // "Shuffle"
  collection.settle();
  EXPECT_EQ(collection.used(), (std::vector<std::optional<double>>{1, 50, std::nullopt, 25.5, 99, std::nullopt}));

  collection.stills.clear();
  // The queue is empty by now, so this snapshot must return to the readings without drawing.
  collection.editor.setExamples(false);
  collection.settle();
  EXPECT_EQ(collection.used(), (std::vector<std::optional<double>>{40, std::nullopt, std::nullopt}));

  Collection apps;
  apps.subjects = {collectionApp("Mail")};
  apps.editor.appear();
  apps.settle();
  EXPECT_FALSE(apps.editor.offersExamples());
}

TEST(ShareCardEditorTest, FollowsProfilesAndAppsThatComeAndGo) {
  Collection collection;
  collection.subjects = {profile("Chat"), collectionApp("Mail"), collectionApp("Notes")};
  collection.editor.appear();
  collection.settle();
  // Deselected before the store changes, so the later checks can tell an icon that was known and
  // off from one that is new.
  collection.editor.toggle(collection.subjects[2].id, false);

  // A restyle keeps the icons: nothing is snapshotted again.
  collection.subjects[1].base = filledImage(Qt::green);
  // Only the artwork differs and the ids are equal, so the call returns before it reads the
  // subjects.
  collection.editor.followSource();
  collection.settle();
  EXPECT_EQ(collection.stills.size(), 3U);

  // Code takes Mail's place, so the number of icons stays three and only the ids show the change.
  // Chat and Mail were selected: Mail leaves, Code joins and Notes stays off, which makes two.
  collection.subjects.erase(collection.subjects.begin() + 1);
  collection.subjects.insert(collection.subjects.begin() + 1, profile("Code"));
  collection.editor.followSource();
  collection.settle();
  EXPECT_EQ(collection.names(), (std::vector<std::string>{"Chat", "Code", "Notes"}));
  EXPECT_TRUE(collection.editor.isSelected(collection.subjects[1].id)) << "an added profile joins";
  EXPECT_FALSE(collection.editor.isSelected(collection.subjects[2].id)) << "a deselected app stays out";
  EXPECT_EQ(collection.editor.iconsTitle(), "Icons (2)");
}

// The card is combined on the snapshot thread: while that thread is busy a toggle leaves
// the card shown, and only the latest selection reaches the card.
TEST(ShareCardEditorTest, TogglesCombineTheCardOnTheSnapshotThreadLatestSelectionWins) {
  Collection collection;
  collection.subjects = {profile("Chat"), collectionApp("Mail")};
  collection.editor.appear();
  collection.settle();
  ASSERT_TRUE(collection.editor.card());
  // A card's id tells combinations apart: the same id later means the old card is still shown.
  const QUuid both = collection.editor.card()->id;

  QSemaphore busy;
  // Occupies the only worker, so whatever the toggles queue has to wait. The time limit frees the
  // thread even if the release never comes.
  snapshotThread().start([&busy] { busy.tryAcquire(1, 20000); });
  // Each toggle cancels the combination before it, so when the thread is free only the last
  // selection, Mail alone, is made into a card.
  collection.editor.toggle(collection.subjects[1].id, false);
  collection.editor.toggle(collection.subjects[1].id, true);
  collection.editor.toggle(collection.subjects[0].id, false);
  EXPECT_TRUE(collection.editor.composing());
  ASSERT_TRUE(collection.editor.card());
  EXPECT_EQ(collection.editor.card()->id, both) << "the card shown stays while the thread is busy";
  EXPECT_EQ(collection.editor.hint(), "");

  busy.release();
  collection.settle();
  ASSERT_TRUE(collection.editor.card());
  EXPECT_NE(collection.editor.card()->id, both);
  // Mail alone fills the grid: with Chat beside it the middle would be the gap between
  // two cells, and Chat's cell blue.
  const QImage still = collection.editor.card()->frame(std::nullopt, 1024);
  // The middle and a point near the left edge are both red only if one icon spans the row.
  EXPECT_EQ(still.pixelColor(512, 512), QColor(Qt::red));
  EXPECT_EQ(still.pixelColor(100, 512), QColor(Qt::red));
}

// The thinking-pulse switch is read when the snapshot is asked for, on the window's
// thread, which writes it: flipped while the snapshot thread is still busy, it does not
// reach that snapshot.
TEST(ShareCardEditorTest, ASnapshotFollowsTheSwitchesAsTheyWereWhenItWasAsked) {
  testing::TestFolder folder;
  // The settings live in a file of the test's own folder and are declared before the editor, whose
  // renderers keep a pointer to them.
  UserDefaults defaults(folder.file("defaults.json"));
  defaults.set(kAnimateClaude, false);
  CollectionSubject claude = profile("Claude");
  claude.profile->product = Product::claude;
  SnapshotRenderers renderers;
  renderers.defaults = &defaults;
  ShareCardEditor editor({.ids = [&claude] { return std::vector<QUuid>{claude.id}; },
                          .subjects = [&claude] { return std::vector<CollectionSubject>{claude}; }},
                         renderers);

  // The thread is blocked before appear(), so the switch is sure to change between the asking and
  // the making of the snapshot.
  QSemaphore busy;
  snapshotThread().start([&busy] { busy.tryAcquire(1, 20000); });
  editor.appear();
  defaults.set(kAnimateClaude, true);
  busy.release();
  ASSERT_TRUE(QTest::qWaitFor([&editor] { return !editor.preparing(); }, 20000));
  // The combination may still be running after preparing() ends; waiting here keeps it from using
  // the renderers and settings after they are gone.
  snapshotThread().waitForDone();
  ASSERT_EQ(editor.icons().size(), 1u);
  // The switch was off when appear() read it, so the creation has no motion although the switch is
  // on by the time it is made.
  EXPECT_FALSE(editor.icons()[0].creation.hasMotion());
}

// Snapshots whose artwork waits for the test's word, so a test decides when each is made.
struct GatedSnapshots {
  // Held by a shared pointer that the renderer copies, so the gate and the count outlive both the
  // editor and the fixture while an icon is under way.
  struct Shared {
    QSemaphore gate;
    // Atomic because the snapshot thread counts up while the test reads.
    std::atomic<int> made = 0;
  };
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  std::vector<CollectionSubject> subjects;

  explicit GatedSnapshots(int apps) {
    for (int i = 0; i < apps; ++i) subjects.push_back(collectionApp("App " + std::to_string(i)));
  }
  // The source functions point to this fixture, so it must outlive the editor; the renderer holds
  // only the shared part.
  std::unique_ptr<ShareCardEditor> editor() const {
    SnapshotRenderers r;
    r.artwork = [shared = shared](const StillInput& input) {
      // One permit lets one icon through, and the count goes up only after that, so made is the
      // number of icons past the gate. The time limit lets the thread go on if a test fails to
      // release.
      shared->gate.tryAcquire(1, 20000);
      ++shared->made;
      return input.base;
    };
    return std::make_unique<ShareCardEditor>(CollectionSource{.ids =
                                                                  [this] {
                                                                    std::vector<QUuid> ids;
                                                                    for (const CollectionSubject& each : subjects)
                                                                      ids.push_back(each.id);
                                                                    return ids;
                                                                  },
                                                              .subjects = [this] { return subjects; }},
                                             r);
  }
};

TEST(ShareCardEditorTest, TheCardFillsInOnceItsSlowSnapshotsAreMadeWithoutHoldingTheEventLoop) {
  GatedSnapshots snapshots(40);
  auto editor = snapshots.editor();
  std::vector<int> progress;
  // Notes the count at every change, also those sent while the card is combined. Equal neighbours
  // are therefore expected, and the sorted check allows them.
  QObject::connect(editor.get(), &ShareCardEditor::changed, [&] { progress.push_back(editor->prepared()); });
  testing::EventLoopWatchdog watchdog;
  editor->appear();
  // The gate is shut, so a window that made its snapshots itself would still be waiting.
  EXPECT_EQ(snapshots.shared->made, 0);
  // With the gate shut this state can't pass by itself, so the checks need no wait.
  EXPECT_TRUE(editor->preparing());
  EXPECT_EQ(editor->toPrepare(), 40);
  EXPECT_FALSE(editor->card());
  EXPECT_EQ(editor->hint(), "Preparing icons…");

  // One permit for each of the 40 icons, after which the worker runs through without stopping.
  snapshots.shared->gate.release(40);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->card().has_value(); }, 20000));
  EXPECT_FALSE(editor->preparing());
  EXPECT_EQ(editor->icons().size(), 40U);
  EXPECT_EQ(editor->iconsTitle(), "Icons (40)");
  EXPECT_TRUE(std::ranges::is_sorted(progress)) << "progress only counts up";
  // Composing forty icons here would hold the loop for seconds; a busy machine alone stalls it
  // for well under one.
  EXPECT_LT(watchdog.longestStall(), std::chrono::milliseconds(1000));
}

TEST(ShareCardEditorTest, ClosingBeforeTheSnapshotsAreMadeStopsThemAtTheNextIcon) {
  GatedSnapshots snapshots(40);
  auto editor = snapshots.editor();
  editor->appear();
  // A single permit finishes the first icon; the second then waits at the gate.
  snapshots.shared->gate.release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->prepared() == 1; }, 20000));
  // The destructor cancels but doesn't wait. If it did, it would sit at the shut gate until the
  // time limit and the count would no longer be 1.
  editor.reset();
  EXPECT_EQ(snapshots.shared->made, 1) << "the window goes without waiting for the icon under way";
  // The icon under way finishes; none after it starts.
  snapshots.shared->gate.release();
  EXPECT_TRUE(snapshotThread().waitForDone(20000));
  EXPECT_EQ(snapshots.shared->made, 2);
  // Runs whatever is still queued for the event loop now that the editor is gone, so a late
  // delivery would show up within this test.
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace kd::sharing
