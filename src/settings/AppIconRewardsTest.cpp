/*
 * Checks two layers with tables and small scenarios. The first tests feed facts, contribution ids
 * and gallery answers straight into an AppIconProgress value and look at what it unlocks and how
 * it is stored. The later ones go through AppIconRewards, where the same record meets the user
 * defaults, the celebration queue and a local HTTP server. Their fixture lends one defaults file
 * to every store it makes, so building a second store over it plays the part of a restart.
 */
#include "settings/AppIconRewards.h"

#include "platform/UserDefaults.h"
#include "settings/AppIconDefaults.h"
#include "testing/LoopbackServer.h"
#include "testing/TestFolder.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kd {
namespace {

using Strings = std::set<std::string>;

// Effects count by distinct name: Gold, Stone, Gold, Water are four entries but three names and
// reach mixtape, while Gold three times is one name and does not. The music case sets live as
// well, which is why nightShift comes along with water.
TEST(AppIconProgress, RecordUnlocksWhatTheFactsReach) {
  const struct {
    const char* name;
    AppIconFacts facts;
    Strings unlocked;
  } cases[] = {
      {"nothing", {}, {}},
      {"three effects", {.effects = {"Gold", "Stone", "Gold", "Water"}}, {"mixtape"}},
      {"one effect on three apps", {.effects = {"Gold", "Gold", "Gold"}}, {}},
      {"a custom app", {.customApps = {"/a"}}, {"brushedMetal"}},
      {"a live icon", {.live = true}, {"nightShift"}},
      {"a saved look", {.savedLook = true, .lookIDs = {"L1"}}, {"porcelain"}},
      {"imported artwork", {.imported = true}, {"liquidGlass"}},
      {"a badge effect", {.badge = true}, {"brass"}},
      {"a decoration", {.decorated = true}, {"wood"}},
      {"music", {.live = true, .music = true}, {"nightShift", "water"}},
      {"a crafted look", {.savedLook = true, .craftedLook = true}, {"porcelain", "lightLeather"}},
  };
  for (const auto& c : cases) {
    // A fresh value for each case, because facts add up across records and would leak from one row
    // into the next.
    AppIconProgress progress;
    progress.record(c.facts);
    EXPECT_EQ(progress.unlocked, c.unlocked) << c.name;
    // Even a record without looks leaves the id set present, which keeps "recorded, none found"
    // apart from "not recorded yet".
    EXPECT_TRUE(progress.savedLookIDs) << c.name;
  }
}

// After two records there are two distinct effects, one short of mixtape; Water in the third
// record makes it three. The later records leave live at false, yet nightShift must stay.
TEST(AppIconProgress, FactsAccumulateAcrossRecords) {
  AppIconProgress progress;
  progress.record({.effects = {"Gold"}, .customApps = {"/a"}, .live = true});
  progress.record({.effects = {"Stone"}, .customApps = {"/a"}});
  EXPECT_FALSE(progress.unlocked.contains("mixtape"));
  progress.record({.effects = {"Water"}});
  EXPECT_EQ(progress.effects, (Strings{"Gold", "Stone", "Water"}));
  // The same path reported by two records is held once.
  EXPECT_EQ(progress.customApps, Strings{"/a"});
  // A live icon once seen keeps counting although none is configured now.
  EXPECT_EQ(progress.unlocked, (Strings{"brushedMetal", "mixtape", "nightShift"}));
}

// Distinct ids count, not list length: a to d are four and stop at marble, e makes five and adds
// stone, and five times "a" is still one contribution.
TEST(AppIconProgress, LibraryContributions) {
  const struct {
    std::vector<std::string> ids;
    Strings unlocked;
  } cases[] = {
      {{}, {}},
      {{"a"}, {"marble"}},
      {{"a", "b", "c", "d"}, {"marble"}},
      {{"a", "b", "c", "d", "e"}, {"marble", "stone"}},
      {{"a", "a", "a", "a", "a"}, {"marble"}},
  };
  for (const auto& c : cases) {
    AppIconProgress progress;
    progress.recordContributions(c.ids);
    EXPECT_EQ(progress.unlocked, c.unlocked) << c.ids.size();
    // Holds for the empty list too: having recorded no contributions differs from having recorded
    // nothing.
    EXPECT_TRUE(progress.libraryContributions);
  }
}

// A confirmation needs a 2xx status (199 and 300 mark the two edges), a top-level object, the
// expected id and the status "received". A further text member such as a note is accepted, but a
// number or boolean beside the right id and status makes the whole answer fail.
TEST(AppIconProgress, SubmissionAnswers) {
  const struct {
    int status;
    const char* body;
    bool confirms;
  } cases[] = {
      {201, R"({"id":"S1","status":"received"})", true},
      {200, R"({"status":"received","id":"S1","note":"thanks"})", true},
      {200, R"({"id":"S1","status":"queued"})", false},
      {200, R"({"id":"S2","status":"received"})", false},
      {200, R"({"id":"S1"})", false},
      {200, R"({"id":"S1","status":"received","position":3})", false},
      {200, R"({"id":"S1","status":"received","ok":true})", false},
      {200, R"([{"id":"S1","status":"received"}])", false},
      {200, "received", false},
      {300, R"({"id":"S1","status":"received"})", false},
      {199, R"({"id":"S1","status":"received"})", false},
      {500, R"({"id":"S1","status":"received"})", false},
  };
  for (const auto& c : cases) {
    AppIconProgress progress;
    EXPECT_EQ(progress.receiveSubmission(c.status, c.body, "S1"), c.confirms) << c.status << " " << c.body;
    EXPECT_EQ(progress.unlocked, c.confirms ? Strings{"spotlight"} : Strings{}) << c.body;
    // A refused answer must leave the set absent, not create an empty one.
    EXPECT_EQ(progress.gallerySubmissions.has_value(), c.confirms);
  }
}

// Ten different ids are confirmed one after the other, and the check runs at each step, so an
// unlock at the ninth fails as surely as a missing one at the tenth.
TEST(AppIconProgress, TheTenthSubmissionUnlocksGoldRush) {
  AppIconProgress progress;
  for (int i = 1; i <= 10; ++i) {
    const std::string id = "S" + std::to_string(i);
    const QByteArray body = QByteArray(R"({"id":")") + id.c_str() + R"(","status":"received"})";
    // Stops the test at the first refused answer, since the counts after it would mean nothing.
    ASSERT_TRUE(progress.receiveSubmission(200, body, id));
    EXPECT_EQ(progress.unlocked.contains("goldRush"), i == 10) << i;
  }
  // The same identifier again is no new submission.
  AppIconProgress nine;
  // Ten confirmations of one id leave a single entry: enough for spotlight, far from the ten that
  // goldRush needs.
  for (int i = 0; i < 10; ++i) nine.receiveSubmission(200, R"({"id":"S","status":"received"})", "S");
  EXPECT_EQ(nine.unlocked, Strings{"spotlight"});
}

// Hearts are summed over the user's own cards and held within 0 to 100: 60 + 70 = 130 becomes 100,
// and -5 becomes 0. A card listed twice is not summed: 40 and 90 give 90, not 130. One malformed
// card spoils the whole answer, even a foreign one, as B without hearts shows.
TEST(AppIconProgress, CatalogueHearts) {
  const struct {
    const char* name;
    std::optional<Strings> submissions;
    const char* body;
    bool reads;
    std::optional<std::int64_t> hearts;
    bool prism;
  } cases[] = {
      {"two own cards", Strings{"A", "B"}, R"([{"id":"A","hearts":60},{"id":"B","hearts":70,"title":"x"}])", true, 100,
       true},
      {"listed twice", Strings{"A"}, R"([{"id":"A","hearts":40},{"id":"A","hearts":90}])", true, 90, false},
      {"too many", Strings{"A"}, R"([{"id":"A","hearts":150}])", true, 100, true},
      {"negative", Strings{"A"}, R"([{"id":"A","hearts":-5}])", true, 0, false},
      {"foreign only", Strings{"A"}, R"([{"id":"X","hearts":80}])", true, 0, false},
      {"no submissions", std::nullopt, R"([{"id":"A","hearts":80}])", true, 0, false},
      {"empty list", Strings{"A"}, "[]", true, 0, false},
      {"card without hearts", Strings{"A"}, R"([{"id":"A","hearts":5},{"id":"B"}])", false, std::nullopt, false},
      {"hearts as text", Strings{"A"}, R"([{"id":"A","hearts":"5"}])", false, std::nullopt, false},
      {"an object", Strings{"A"}, R"({"id":"A","hearts":5})", false, std::nullopt, false},
      {"not JSON", Strings{"A"}, "<html>", false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    AppIconProgress progress;
    // Set directly instead of through receiveSubmission, so that the absent set can be tried as
    // well and no other unlock is involved.
    progress.gallerySubmissions = c.submissions;
    EXPECT_EQ(progress.receiveCatalog(c.body), c.reads) << c.name;
    // A failed read leaves the hearts absent, while a readable list without own cards stores 0.
    EXPECT_EQ(progress.galleryHearts, c.hearts) << c.name;
    EXPECT_EQ(progress.unlocked.contains("prism"), c.prism) << c.name;
  }
}

// Pins the stored text and the round trip. The unlocked style is put in by hand without the
// effects that would earn it, so encoding has to keep the set as it is and not work it out from
// the facts.
TEST(AppIconProgress, StoredForm) {
  AppIconProgress progress;
  progress.unlocked = {"mixtape"};
  const QByteArray empty = encodeProgress(progress);
  // Compared byte for byte, so key order and spacing count too. Optional members that are absent
  // are left out instead of being written as null.
  EXPECT_EQ(empty, R"({"effects":[],"customApps":[],"hasLiveIcon":false,"hasSavedLook":false,"unlocked":["mixtape"]})");
  EXPECT_EQ(decodeProgress(empty), progress);

  // An empty set is kept apart from an absent one.
  AppIconProgress withSets = progress;
  withSets.savedLookIDs.emplace();
  withSets.galleryHearts = 0;
  const std::optional<AppIconProgress> read = decodeProgress(encodeProgress(withSets));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, withSets);
  // Fails if reading back turned the empty set and the zero into absent values.
  EXPECT_NE(*read, progress);

  // Each of these five keys is required. Renaming one keeps the text valid JSON, so the refusal
  // can only come from the lacking key.
  for (const char* key : {"effects", "customApps", "hasLiveIcon", "hasSavedLook", "unlocked"}) {
    QByteArray lacking = empty;
    lacking.replace(QByteArray("\"") + key + "\"", "\"other\"");
    EXPECT_FALSE(decodeProgress(lacking)) << key;
  }
  // With all keys there, a wrong type is refused as well: effects is a text here where a list
  // belongs.
  EXPECT_FALSE(
      decodeProgress(R"({"effects":"Gold","customApps":[],"hasLiveIcon":false,"hasSavedLook":false,"unlocked":[]})"));
}

// Gives each test its own defaults file, server and clock. The stores a test makes are its locals
// and so are destroyed before the members they refer to.
class AppIconRewardsTest : public ::testing::Test {
 protected:
  // Sets no library host, and by default uses an identifier other than the preview build's, so the
  // demonstration is off unless a test asks for it.
  std::unique_ptr<AppIconRewards> make(std::string bundleIdentifier = "co.pellwick.Metrigon") {
    return std::make_unique<AppIconRewards>(defaults,
                                            AppIconRewards::Options{.network = &network,
                                                                    .service = QUrl(server.origin()),
                                                                    .clock = &clock,
                                                                    .bundleIdentifier = std::move(bundleIdentifier)});
  }
  // A store whose record holds one confirmed submission.
  std::unique_ptr<AppIconRewards> submitted() {
    auto rewards = make();
    EXPECT_TRUE(rewards->receiveSubmission(201, R"({"id":"S1","status":"received"})", "S1"));
    // The confirmation queues spotlight; clearing it lets a later check of the queue see just what
    // the test itself unlocked.
    rewards->dismissCelebration();
    return rewards;
  }
  testing::TestFolder folder;
  // Declared after the folder, because its path comes from there.
  UserDefaults defaults{folder.file("defaults.json")};
  testing::LoopbackServer server;
  QNetworkAccessManager network;
  // Time moves only when a test advances it, so five-minute pauses take no real time.
  platform::ManualClock clock;
};

// The stored text has three effects but no unlocked key, so it is refused as a whole: the effects
// are lost and do not earn mixtape. What can still bring a style back is the icon in use: mixtape
// stays unlocked when it is the stored style, but prism does not.
TEST_F(AppIconRewardsTest, AStoredRecordWithoutUnlockedCountsAsNone) {
  for (const char* style : {"", "mixtape", "prism"}) {
    defaults.set(
        kAppIconProgressKey,
        QByteArray(R"({"effects":["Gold","Stone","Water"],"customApps":[],"hasLiveIcon":true,"hasSavedLook":false})"));
    defaults.set(kAppIconStyleKey, std::string(style));
    // Built after both values are set, since the constructor is what reads them.
    const auto rewards = make();
    EXPECT_EQ(rewards->progress().effects, Strings{}) << style;
    EXPECT_EQ(rewards->progress().unlocked, std::string(style) == "mixtape" ? Strings{"mixtape"} : Strings{}) << style;
  }
}

// The introduction happens once. An empty first record uses it up although there is nothing to
// show.
TEST_F(AppIconRewardsTest, TheFirstSilentRecordIntroducesWhatWasEarnedOnce) {
  auto rewards = make();
  rewards->record({}, false);
  EXPECT_TRUE(defaults.get(kAppIconIntroducedKey));
  EXPECT_TRUE(rewards->pending().empty());
  EXPECT_TRUE(defaults.contains(kAppIconProgressKey.name)) << "a first record is stored although unchanged";

  // Removing both keys returns the defaults to a first start; the store must then be rebuilt,
  // because the old one still holds what it read.
  defaults.remove(kAppIconIntroducedKey.name);
  defaults.remove(kAppIconProgressKey.name);
  rewards = make();
  rewards->record({.customApps = {"/a"}, .live = true, .decorated = true}, false);
  // Reward order, not the alphabetical order of the set of names, which would put nightShift
  // before wood.
  EXPECT_EQ(rewards->celebrationIcons(),
            (std::vector<AppIconStyle>{AppIconStyle::brushedMetal, AppIconStyle::wood, AppIconStyle::nightShift}));
  EXPECT_TRUE(rewards->introductory());
  EXPECT_FALSE(rewards->latestUnlock());
  // Music earns water here, but the queue keeps its three entries because the introduction is
  // over.
  rewards->record({.customApps = {"/a"}, .live = true, .decorated = true, .music = true}, false);
  EXPECT_EQ(rewards->celebrationIcons().size(), 3u) << "silent records after the first queue nothing";

  // The queue survives a restart; entries that are not unlocked are dropped.
  defaults.set(kAppIconPendingKey, std::vector<std::string>{"wood", "prism", "bogus", "nightShift"});
  // wood and nightShift are in the record stored above and keep their order; prism is a real style
  // but not unlocked, and bogus is no style at all.
  rewards = make();
  EXPECT_EQ(rewards->pending(), (std::vector<std::string>{"wood", "nightShift"}));
  EXPECT_TRUE(rewards->introductory());
}

TEST_F(AppIconRewardsTest, AnAnnouncedUnlockQueuesItAndNamesIt) {
  auto rewards = make();
  // Uses up the introduction, so what follows is an ordinary announcement.
  rewards->record({}, false);
  QSignalSpy changes(rewards.get(), &AppIconRewards::changed);
  rewards->record({.effects = {"Gold"}}, true);
  EXPECT_TRUE(rewards->pending().empty()) << "changed facts, nothing unlocked";
  EXPECT_EQ(rewards->progress().effects, Strings{"Gold"});
  rewards->record({.savedLook = true, .imported = true}, true);
  EXPECT_EQ(rewards->celebrationIcons(),
            (std::vector<AppIconStyle>{AppIconStyle::liquidGlass, AppIconStyle::porcelain}));
  EXPECT_FALSE(rewards->introductory());
  // The titles are joined in reward order, so Liquid Glass comes before Porcelain.
  EXPECT_EQ(rewards->latestUnlock(), "Liquid Glass, Porcelain");
  EXPECT_EQ(defaults.get(kAppIconPendingKey).size(), 2u);
  EXPECT_FALSE(changes.isEmpty());

  // An unchanged record with stored data writes nothing.
  const QByteArray stored = defaults.get(kAppIconProgressKey);
  // Watches the defaults themselves, from here on, so any write by the repeated record would show.
  QSignalSpy writes(&defaults, &UserDefaults::changed);
  // Leaving Gold out changes nothing, because effects seen before are kept.
  rewards->record({.savedLook = true, .imported = true}, true);
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_EQ(defaults.get(kAppIconProgressKey), stored);
}

TEST_F(AppIconRewardsTest, DismissRevealAndDemonstration) {
  auto rewards = make();
  rewards->record({}, false);
  rewards->record({.badge = true, .decorated = true}, true);
  const QUuid navigation = rewards->navigationID();
  rewards->revealInSettings();
  // The spotlight goes to the first pending style in reward order: brass comes before wood.
  EXPECT_EQ(rewards->spotlightTarget(), AppIconStyle::brass);
  EXPECT_NE(rewards->navigationID(), navigation);
  EXPECT_TRUE(rewards->pending().empty());
  // Both keys are removed, not stored as empty values.
  EXPECT_FALSE(defaults.contains(kAppIconPendingKey.name));
  EXPECT_FALSE(defaults.contains(kAppIconIntroductionKey.name));

  // The demonstration: only in the preview build and only while nothing waits.
  rewards->previewCelebration();
  // Nothing waits at this point, so it is the ordinary bundle identifier that prevents the
  // demonstration.
  EXPECT_FALSE(rewards->demo());
  rewards = make(std::string(kIconPreviewBundleIdentifier));
  rewards->record({.live = true}, true);
  rewards->previewCelebration();
  EXPECT_FALSE(rewards->demo()) << "a real celebration waits";
  rewards->dismissCelebration();
  rewards->previewCelebration();
  EXPECT_TRUE(rewards->demo());
  // The demonstration shows mixtape without unlocking it or writing it to the stored queue.
  EXPECT_EQ(rewards->celebrationIcons(), std::vector<AppIconStyle>{AppIconStyle::mixtape});
  EXPECT_FALSE(defaults.contains(kAppIconPendingKey.name));
  EXPECT_FALSE(rewards->isUnlocked(AppIconStyle::mixtape));
  // A real unlock replaces the demonstration.
  rewards->record({.music = true}, true);
  EXPECT_FALSE(rewards->demo());
  // nightShift was dismissed earlier and does not return; only the new unlock is queued.
  EXPECT_EQ(rewards->celebrationIcons(), std::vector<AppIconStyle>{AppIconStyle::water});
}

// Unlike the first silent record of facts, a silent contribution queues no introduction. When five
// ids are then announced, marble is already unlocked and only stone is new.
TEST_F(AppIconRewardsTest, ContributionsAnnounceOnlyWhenAsked) {
  auto rewards = make();
  rewards->recordContributions({"C1"}, false);
  EXPECT_TRUE(rewards->isUnlocked(AppIconStyle::marble));
  EXPECT_TRUE(rewards->pending().empty());
  rewards->recordContributions({"C1", "C2", "C3", "C4", "C5"}, true);
  EXPECT_EQ(rewards->celebrationIcons(), std::vector<AppIconStyle>{AppIconStyle::stone});
  // Contributions fill the queue but leave the latest unlock unset.
  EXPECT_FALSE(rewards->latestUnlock());
}

// Walks the clock through one request that is held back and three that are sent, with the pause
// counted from the moment a check starts, not from its answer.
TEST_F(AppIconRewardsTest, HeartsAreAskedForAtMostEveryFiveMinutes) {
  ASSERT_TRUE(server.listening());
  const QByteArray catalog = "/gallery/api/catalog";
  auto none = make();
  none->refreshCommunityProgress();
  // The manager is the parent of its replies, so finding no child means that no request was
  // started.
  EXPECT_TRUE(network.findChildren<QNetworkReply*>().isEmpty()) << "no submission, no request";

  // A request still unanswered counts: the check was stamped before it was sent.
  auto rewards = submitted();
  server.route(catalog, {.silent = true});
  rewards->refreshCommunityProgress();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 5000));
  EXPECT_EQ(server.requests().front().method, "GET");
  EXPECT_EQ(server.requests().front().target, catalog);
  // Only 10 of the 300 seconds have passed, so the next call must send nothing although a good
  // answer is ready.
  clock.advance(10);
  server.route(catalog, {.status = 200, .body = R"([{"id":"S1","hearts":70}])"});
  rewards->refreshCommunityProgress();
  EXPECT_EQ(network.findChildren<QNetworkReply*>().size(), 1) << "only the unanswered request";

  // 10 + 291 = 301 seconds since the first check, just past the pause.
  clock.advance(291);
  server.route(catalog, {.status = 201, .body = R"([{"id":"S1","hearts":70}])"});
  rewards->refreshCommunityProgress();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }, 5000));
  // The unanswered first reply stays, so a count of one means the 201 reply has been handled and
  // deleted; only then does the check for absent hearts prove anything.
  ASSERT_TRUE(QTest::qWaitFor([&] { return network.findChildren<QNetworkReply*>().size() <= 1; }, 5000));
  EXPECT_FALSE(rewards->progress().galleryHearts) << "only 200 is read";

  clock.advance(301);
  // S1 is listed with 70 and 120; the larger is taken and capped at 100, which unlocks prism.
  server.route(catalog, {.status = 200, .body = R"([{"id":"S1","hearts":70},{"id":"S1","hearts":120}])"});
  rewards->refreshCommunityProgress();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rewards->progress().galleryHearts.has_value(); }, 5000));
  EXPECT_EQ(server.requests().size(), 3u);
  EXPECT_EQ(rewards->progress().galleryHearts, 100);
  EXPECT_EQ(rewards->celebrationIcons(), std::vector<AppIconStyle>{AppIconStyle::prism});
}

// Four effects still read 3/3, because the count stops at the goal. Missing submissions and hearts
// read as 0. marble is earned by a single contribution and glass is a basic style, so neither has
// a count.
TEST_F(AppIconRewardsTest, ProgressLabels) {
  auto rewards = make();
  rewards->record({.effects = {"Gold", "Stone", "Water", "Neon Sign"}}, true);
  rewards->recordContributions({"C1", "C2"}, true);
  const struct {
    AppIconStyle style;
    const char* label;
  } cases[] = {
      {AppIconStyle::mixtape, " (3/3)"}, {AppIconStyle::goldRush, " (0/10)"}, {AppIconStyle::stone, " (2/5)"},
      {AppIconStyle::prism, " (0/100)"}, {AppIconStyle::marble, ""},          {AppIconStyle::glass, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rewards->progressLabel(c.style), c.label) << rawValue(c.style);
}

}  // namespace
}  // namespace kd
