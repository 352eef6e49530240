// Mail options and badge-effect options: stored on the right record, written at once, put
// back when the write fails, and handed to the activity tiles.
#include "live/ai/store/AiStore.h"
#include "live/badges/store/BadgeStore.h"
#include "live/mail/store/MailStore.h"
#include "model/ModelHarness.h"

namespace kd {
namespace {

// Each test writes the lists into the data folder first and makes the model afterwards, because
// the store reads that folder when it is made. Results are then checked in the written JSON, in
// the store's own state and in the last list the recording mail presenter was handed. The files
// are read straight after the call with no wait, so a delayed save would fail these tests. setMail
// names its app by id, whereas setBadgeOptions acts on the current selection, so a selection has
// to come before it.
class ModelBadgesMail : public ModelHarness {
 protected:
  std::vector<LiveProfile> savedProfiles() const { return readList<LiveProfile>(data("live-icons.json")); }
};

TEST_F(ModelBadgesMail, SetMailWritesOnlyForAListedMailApp) {
  const LocalApp mail = record("/System/Applications/Mail.app", "com.apple.mail");
  const LocalApp editor = record("/Applications/Editor.app", "com.example.Editor");
  writeApps({mail, editor});
  const auto model = makeModel();
  const MailOptions midnight{.theme = MailTheme::midnight, .glints = true};

  model->mail().setMail(midnight, mail.id);
  EXPECT_EQ(saved()[0].mailActivity, midnight);
  EXPECT_EQ(presenters.mail->last.at(0).mail, midnight);

  // The whole file is compared as text, so a change to either record would show. Neither a listed
  // app that is not Mail nor an id that is not in the list may cause a change, and both are passed
  // over without a note.
  const std::string before = read(data("local-apps.json"));
  model->mail().setMail(midnight, editor.id);
  model->mail().setMail(midnight, QUuid::createUuid());
  EXPECT_EQ(read(data("local-apps.json")), before);
  EXPECT_EQ(model->localApps()[1].mailActivity, std::nullopt);
  EXPECT_EQ(model->note(), "");

  model->mail().setMail(std::nullopt, mail.id);
  EXPECT_EQ(saved()[0].mailActivity, std::nullopt);
  EXPECT_EQ(presenters.mail->last.at(0).mail, std::nullopt);
}

TEST_F(ModelBadgesMail, AFailedMailWriteRestoresAndTellsWhy) {
  const LocalApp mail = record("/System/Applications/Mail.app", "com.apple.mail");
  writeApps({mail});
  const auto model = makeModel();
  model->mail().setMail(MailOptions{}, mail.id);
  // The default options have to be written before writes are blocked, as they are the value the
  // failed edit must fall back to. Falling back to no options at all would fail the check below.
  blockWrites("local-apps.json");
  model->mail().setMail(MailOptions{.theme = MailTheme::love}, mail.id);
  EXPECT_EQ(model->localApps()[0].mailActivity, MailOptions{});
  EXPECT_FALSE(model->note().empty());
}

TEST_F(ModelBadgesMail, BadgeOptionsGoToTheSelectionWithThresholdAtLeastOne) {
  const LocalApp editor = record("/Applications/Editor.app", "com.example.Editor");
  writeApps({editor});
  const LiveProfile claude{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"};
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{claude})));
  const auto model = makeModel();

  model->selectLocal(model->localApps()[0]);
  EXPECT_EQ(model->badges().selectedBadgeOptions(), BadgeOptions{});
  // A threshold of 0 goes in and 1 comes out, in the file, in the store and at the presenter
  // alike.
  model->badges().setBadgeOptions({.effect = BadgeEffect::fire, .threshold = 0});
  const BadgeOptions fire{.effect = BadgeEffect::fire, .threshold = 1};
  EXPECT_EQ(saved()[0].badgeOptions, fire);
  EXPECT_EQ(model->badges().selectedBadgeOptions(), fire);
  EXPECT_EQ(presenters.mail->last.at(0).badge, fire);

  // With the profile selected, the options read as the defaults again although the app still has
  // fire at threshold 1: each record keeps its own.
  model->ai().selectProfile(model->profiles()[0]);
  EXPECT_EQ(model->badges().selectedBadgeOptions(), BadgeOptions{});
  const BadgeOptions wax{.effect = BadgeEffect::wax, .threshold = 5, .growsWithCount = false};
  model->badges().setBadgeOptions({.effect = BadgeEffect::wax, .threshold = 5, .growsWithCount = false});
  EXPECT_EQ(savedProfiles().at(0).badgeOptions, wax);
  EXPECT_EQ(model->badges().selectedBadgeOptions(), wax);
  EXPECT_EQ(presenters.mail->last.back().badge, wax);
}

TEST_F(ModelBadgesMail, AFailedBadgeWriteRestoresTheOldOptions) {
  struct Case {
    const char* name;
    std::string file;
    bool profile;
  };
  // The same failure is run against both files, because the selection decides which list an edit
  // is written to.
  for (const Case& c : {Case{"app list", "local-apps.json", false}, Case{"live-icon list", "live-icons.json", true}}) {
    const LocalApp editor = record("/Applications/Editor.app", "com.example.Editor");
    writeApps({editor});
    const LiveProfile claude{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"};
    write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{claude})));
    const auto model = makeModel();
    if (c.profile) {
      model->ai().selectProfile(model->profiles()[0]);
    } else {
      model->selectLocal(model->localApps()[0]);
    }
    const BadgeOptions glow{.effect = BadgeEffect::glow};
    model->badges().setBadgeOptions(glow);
    ASSERT_EQ(model->badges().selectedBadgeOptions(), glow) << c.name;
    blockWrites(c.file);
    model->badges().setBadgeOptions({.effect = BadgeEffect::smoke});
    EXPECT_EQ(model->badges().selectedBadgeOptions(), glow) << c.name;
    EXPECT_FALSE(model->note().empty()) << c.name;
    // Clears the directory that stands at the list's path, so that the next pass can write its own
    // file there.
    QDir(QString::fromStdString(data(c.file))).removeRecursively();
  }
}

}  // namespace
}  // namespace kd
