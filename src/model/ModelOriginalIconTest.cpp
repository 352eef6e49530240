// Switching an app to its original icon and back, and the fresh start from its defaults,
// in the saved file, with the switch or the record put back when the save fails.
#include "live/music/store/MusicStore.h"
#include "model/ModelHarness.h"

#include <QDir>
#include <QFile>
#include <boost/json.hpp>

namespace kd {
namespace {

class ModelOriginalIcon : public ModelHarness {
 protected:
  boost::json::object savedRecord(std::size_t index) const {
    QFile file(QString::fromStdString(data("local-apps.json")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return boost::json::parse(file.readAll().toStdString()).as_array().at(index).as_object();
  }
  // Replaces the list file by a folder, so the next save fails.
  void blockSaves() {
    const QString listFile = QString::fromStdString(data("local-apps.json"));
    ASSERT_TRUE(QFile::remove(listFile));
    ASSERT_TRUE(QDir().mkpath(listFile));
  }
};

TEST_F(ModelOriginalIcon, TogglingTwiceRemovesTheKeyAndRunsThePresentersAgain) {
  const auto model = makeModel();
  model->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  model->toggleOriginalIcon();
  EXPECT_EQ(savedRecord(0).at("showsOriginal"), true);
  EXPECT_TRUE(model->appliedLocalApps().empty());
  model->toggleOriginalIcon();
  EXPECT_FALSE(savedRecord(0).contains("showsOriginal"));
  EXPECT_EQ(model->appliedLocalApps().size(), 1U);

  blockSaves();
  model->toggleOriginalIcon();
  EXPECT_FALSE(model->localApps()[0].showsOriginal);
  EXPECT_FALSE(model->note().empty());
}

TEST_F(ModelOriginalIcon, FreshStartKeepsTheAppAndItsKindOfLiveIcon) {
  const auto model = makeModel();
  model->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  model->setSeparateDarkAppearance(true);
  Style edited;
  edited.emblem = QByteArray("png");
  edited.hue = 40;
  model->setStyle(edited);
  LocalApp& app = model->editableLocalApps()[0];
  MailOptions mail;
  mail.theme = MailTheme::classic;
  app.mailActivity = mail;
  app.showsOriginal = true;
  app.liveSuggestionDismissed = true;
  const QUuid id = app.id;
  model->setEditingAppearance(IconAppearance::dark);

  model->startFreshFromOriginal();
  const LocalApp& fresh = model->localApps()[0];
  EXPECT_EQ(fresh.id, id);
  EXPECT_EQ(fresh.style, Style());
  EXPECT_FALSE(fresh.darkStyle);
  EXPECT_FALSE(fresh.separateDarkAppearance);
  EXPECT_FALSE(fresh.showsOriginal);
  EXPECT_EQ(fresh.mailActivity, MailOptions{});
  EXPECT_FALSE(fresh.messages);
  EXPECT_FALSE(fresh.safariCompass);
  EXPECT_EQ(fresh.liveSuggestionDismissed, true);
  EXPECT_EQ(model->editingAppearance(), IconAppearance::light);
  EXPECT_FALSE(model->sample());
  const boost::json::object record = savedRecord(0);
  EXPECT_FALSE(record.contains("darkStyle"));
  EXPECT_FALSE(record.contains("showsOriginal"));
  EXPECT_FALSE(model->savePending(id));
}

TEST_F(ModelOriginalIcon, AFailedFreshStartPutsTheRecordBack) {
  const auto model = makeModel();
  model->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  Style edited;
  edited.hue = 40;
  model->editableLocalApps()[0].style = edited;
  model->editableLocalApps()[0].chromeSpin = true;
  blockSaves();
  model->startFreshFromOriginal();
  EXPECT_EQ(model->localApps()[0].style, edited);
  EXPECT_EQ(model->localApps()[0].chromeSpin, true);
  EXPECT_FALSE(model->note().empty());
  EXPECT_EQ(model->editingAppearance(), IconAppearance::light);
}

TEST_F(ModelOriginalIcon, NothingSelectedOnlySynchronises) {
  const auto model = makeModel();
  model->newProfile();
  presenters.log.clear();
  model->toggleOriginalIcon();
  model->startFreshFromOriginal();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(data("local-apps.json"))));
}

}  // namespace
}  // namespace kd
