// Switching an app to its original icon and back, and the fresh start from its defaults,
// in the saved file, with the switch or the record put back when the save fails.
#include "live/ai/store/AiStore.h"
#include "live/music/store/MusicStore.h"
#include "model/ModelHarness.h"

#include <QDir>
#include <QFile>
#include <boost/json.hpp>

namespace kd {
namespace {

// Both helpers work on the list file itself, so a test can compare what reached the disk with what
// the model holds in memory.
class ModelOriginalIcon : public ModelHarness {
 protected:
  // Parses the file afresh on each call, so the result is the state after the latest save. The
  // index is the record's place in the saved array, and at() throws when there is no such record.
  boost::json::object savedRecord(std::size_t index) const {
    QFile file(QString::fromStdString(data("local-apps.json")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return boost::json::parse(file.readAll().toStdString()).as_array().at(index).as_object();
  }
  // Replaces the list file by a folder, so the next save fails.
  void blockSaves() {
    const QString listFile = QString::fromStdString(data("local-apps.json"));
    // The file has to go first, because a folder can't be made at a path where a file stands. So a
    // test must have saved something, for instance with addLocalApp, before it calls this.
    ASSERT_TRUE(QFile::remove(listFile));
    ASSERT_TRUE(QDir().mkpath(listFile));
  }
};

// The switch has two stored states, true and absent: toggling turns true into an empty optional
// and anything else into true, so false is never written by it.
TEST_F(ModelOriginalIcon, TogglingTwiceRemovesTheKeyAndRunsThePresentersAgain) {
  const auto model = makeModel();
  model->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  model->toggleOriginalIcon();
  EXPECT_EQ(savedRecord(0).at("showsOriginal"), true);
  // While the app shows its own icon it isn't among the applied apps; the second toggle brings it
  // back, which gives the count of 1 below.
  EXPECT_TRUE(model->appliedLocalApps().empty());
  model->toggleOriginalIcon();
  EXPECT_FALSE(savedRecord(0).contains("showsOriginal"));
  EXPECT_EQ(model->appliedLocalApps().size(), 1U);

  blockSaves();
  model->toggleOriginalIcon();
  // The third toggle would have set true, but its save fails, so the record returns to the empty
  // optional it had. The check is on the optional itself, so a stored false would fail it too.
  EXPECT_FALSE(model->localApps()[0].showsOriginal);
  EXPECT_FALSE(model->note().empty());
}

// Each field is given a value that differs from its default first, so that every check below can
// tell a reset from a field that was never touched.
TEST_F(ModelOriginalIcon, FreshStartKeepsTheAppAndItsKindOfLiveIcon) {
  const auto model = makeModel();
  model->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  model->setSeparateDarkAppearance(true);
  Style edited;
  edited.emblem = QByteArray("png");
  edited.hue = 40;
  model->setStyle(edited);
  // These edits go straight into the record in memory and aren't saved on their own; the save made
  // by the fresh start is what writes the record out.
  LocalApp& app = core(*model).editableLocalApps()[0];
  MailOptions mail;
  mail.theme = MailTheme::classic;
  app.mailActivity = mail;
  app.showsOriginal = true;
  app.liveSuggestionDismissed = true;
  const QUuid id = app.id;
  // Starts from dark, so that finding light afterwards proves the fresh start switched it.
  model->setEditingAppearance(IconAppearance::dark);

  model->startFreshFromOriginal();
  const LocalApp& fresh = model->localApps()[0];
  EXPECT_EQ(fresh.id, id);
  EXPECT_EQ(fresh.style, Style());
  EXPECT_FALSE(fresh.darkStyle);
  EXPECT_FALSE(fresh.separateDarkAppearance);
  EXPECT_FALSE(fresh.showsOriginal);
  // The classic theme is gone but the options are still present: a kind of live icon the record
  // had is set to its defaults, while those it lacked, as messages and safariCompass here, stay
  // absent.
  EXPECT_EQ(fresh.mailActivity, MailOptions{});
  EXPECT_FALSE(fresh.messages);
  EXPECT_FALSE(fresh.safariCompass);
  // Not one of the fields the fresh start resets, so it keeps its value.
  EXPECT_EQ(fresh.liveSuggestionDismissed, true);
  EXPECT_EQ(model->editingAppearance(), IconAppearance::light);
  EXPECT_FALSE(model->sample());
  const boost::json::object record = savedRecord(0);
  EXPECT_FALSE(record.contains("darkStyle"));
  EXPECT_FALSE(record.contains("showsOriginal"));
  // The fresh start cancels the app's waiting save before it writes the reset record, so none may
  // be left to run later.
  EXPECT_FALSE(model->savePending(id));
}

// The editor's Messages previews end before the fresh options reach the presenter.
TEST_F(ModelOriginalIcon, AFreshStartEndsTheMessagesPreviewsOfAMessagesAppOnly) {
  for (const bool messages : {false, true}) {
    SCOPED_TRACE(messages);
    const auto model = makeModel();
    model->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
    if (messages) core(*model).editableLocalApps()[0].messages = MessagesOptions{};
    model->selectLocal(model->localApps()[0]);
    // Drops what adding and selecting logged, so that what is found below comes from the fresh
    // start.
    presenters.log.clear();
    model->startFreshFromOriginal();
    const auto stop = std::ranges::find(presenters.log, "messages.stopPreview");
    ASSERT_EQ(stop != presenters.log.end(), messages);
    if (messages) {
      // Searches from the stop onwards, so a configure logged only before it would not pass.
      EXPECT_NE(std::find_if(stop, presenters.log.end(),
                             [](const std::string& line) { return line.starts_with("messages.configure"); }),
                presenters.log.end());
    }
  }
}

// The fresh start changes the record and then saves; when the save fails, hue 40 and the spin must
// both be back as they were.
TEST_F(ModelOriginalIcon, AFailedFreshStartPutsTheRecordBack) {
  const auto model = makeModel();
  model->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  Style edited;
  edited.hue = 40;
  core(*model).editableLocalApps()[0].style = edited;
  core(*model).editableLocalApps()[0].chromeSpin = true;
  blockSaves();
  model->startFreshFromOriginal();
  EXPECT_EQ(model->localApps()[0].style, edited);
  EXPECT_EQ(model->localApps()[0].chromeSpin, true);
  EXPECT_FALSE(model->note().empty());
  // The appearance is set to light before the save is tried, and the early return on failure
  // leaves it so.
  EXPECT_EQ(model->editingAppearance(), IconAppearance::light);
}

// A live profile switched to its original icon and back, and started afresh, as saved in
// "live-icons.json", with its tile stopped and a new one started.
class ModelOriginalProfile : public ModelOriginalIcon {
 protected:
  // Runs before any test calls makeModel, so the model loads this profile from the file. Hue 40,
  // hidesUsage false and the badge options are there to be seen disappearing in a fresh start.
  ModelOriginalProfile() {
    copy.style.hue = 40;
    copy.style.hidesUsage = false;
    copy.badgeOptions = BadgeOptions{};
    copy.claudeProfile = ClaudeProfileTarget{.app = QUrl::fromLocalFile("/Applications/Claude Work.app"),
                                             .bundleID = "com.anthropic.claudefordesktop.work"};
    write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{copy})));
  }
  boost::json::object savedProfile() const {
    QFile file(QString::fromStdString(data("live-icons.json")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return boost::json::parse(file.readAll().toStdString()).as_array().at(0).as_object();
  }
  // Replaces the profiles' file by a folder, so the next save fails.
  void blockProfileSaves() {
    // The constructor has already written this file, so there is one to remove.
    const QString listFile = QString::fromStdString(data("live-icons.json"));
    ASSERT_TRUE(QFile::remove(listFile));
    ASSERT_TRUE(QDir().mkpath(listFile));
  }

  LiveProfile copy{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude Work"};
};

TEST_F(ModelOriginalProfile, TogglingTwiceStopsTheTileThenStartsANewOne) {
  const auto model = makeModel();
  // Selecting a live profile, which has no place in the local list, sends both operations down
  // their AiStore branch.
  model->ai().selectProfile(copy);
  presenters.log.clear();
  model->toggleOriginalIcon();
  EXPECT_EQ(savedProfile().at("showsOriginal"), true);
  EXPECT_EQ(presenters.log.front(), "tile.disable Claude Work");
  presenters.log.clear();
  model->toggleOriginalIcon();
  EXPECT_FALSE(savedProfile().contains("showsOriginal"));
  EXPECT_EQ(presenters.log.front(), "make tile Claude Work");
  EXPECT_EQ(model->profiles().at(0).style, copy.style);
  EXPECT_EQ(model->profiles().at(0).badgeOptions, copy.badgeOptions);
}

TEST_F(ModelOriginalProfile, AFreshStartKeepsTheProfileAndReplacesItsTile) {
  for (const bool showingOriginal : {false, true}) {
    SCOPED_TRACE(showingOriginal);
    if (showingOriginal) {
      copy.showsOriginal = true;
      // The first pass saved a fresh profile over the file, so the second writes its own starting
      // state before the model is made.
      write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{copy})));
    }
    const auto model = makeModel();
    model->ai().selectProfile(copy);
    presenters.log.clear();
    model->startFreshFromOriginal();
    const LiveProfile& fresh = model->profiles().at(0);
    EXPECT_EQ(fresh.id, copy.id);
    EXPECT_EQ(fresh.name, copy.name);
    EXPECT_EQ(fresh.claudeProfile, copy.claudeProfile);
    Style initial = Style::initial(Product::claude);
    // A fresh profile hides its usage; the copy had false, so this also shows that the old style
    // wasn't kept.
    initial.hidesUsage = true;
    EXPECT_EQ(fresh.style, initial);
    EXPECT_FALSE(fresh.badgeOptions);
    EXPECT_FALSE(fresh.showsOriginal);
    const boost::json::object saved = savedProfile();
    EXPECT_FALSE(saved.contains("badgeOptions"));
    EXPECT_FALSE(saved.contains("showsOriginal"));
    RecordingPresenters::Log expected{"make tile Claude Work"};
    // A profile showing its original icon has no tile to stop. The log therefore opens with
    // disable and make in the first pass, and with make alone in the second.
    if (!showingOriginal) expected.insert(expected.begin(), "tile.disable Claude Work");
    EXPECT_EQ(RecordingPresenters::Log(presenters.log.begin(), presenters.log.begin() + expected.size()), expected);
  }
}

// Runs both operations through the same failure, each with a newly written file and a new model.
TEST_F(ModelOriginalProfile, AFailedSavePutsTheProfileBackAndKeepsItsTile) {
  for (const auto operation : {&Model::toggleOriginalIcon, &Model::startFreshFromOriginal}) {
    write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{copy})));
    const auto model = makeModel();
    model->ai().selectProfile(copy);
    blockProfileSaves();
    presenters.log.clear();
    ((*model).*operation)();
    EXPECT_EQ(model->profiles().at(0), copy);
    EXPECT_FALSE(model->note().empty());
    // An empty log means the running tile was neither stopped nor replaced, so the save has to
    // succeed before tiles are touched.
    EXPECT_TRUE(presenters.log.empty());
    // Clears the path so the next pass can write a file there again. rmdir removes only an empty
    // folder, so this also fails if the blocked save left something inside.
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(data("live-icons.json"))));
  }
}

// With neither a local app nor a live profile to act on, both operations skip their saving
// branches and go on to synchronise the tiles, so the list file never comes into being.
TEST_F(ModelOriginalIcon, NothingSelectedOnlySynchronises) {
  const auto model = makeModel();
  model->ai().newProfile();
  presenters.log.clear();
  model->toggleOriginalIcon();
  model->startFreshFromOriginal();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(data("local-apps.json"))));
}

}  // namespace
}  // namespace kd
