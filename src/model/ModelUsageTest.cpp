// Connecting AI profiles to their usage pages and disconnecting them.
#include "live/ai/store/AiStore.h"
#include "model/ModelHarness.h"

namespace kd {
namespace {

// Runs the connect, disconnect and remove paths on a model whose list holds a chat and a Claude
// profile. The recording dashboards keep the callbacks they receive, so a test decides when a
// sign-in or sign-out finishes and can look at the model before and after. Removal also defers its
// sign-out to the event loop, which is why those tests pump events before they count sign-outs.
class ModelUsage : public ModelHarness {
 protected:
  ModelUsage() {
    // The default member initializers run before this body, so both profiles already have their
    // ids when the list is written. The file has to exist before a test calls makeModel.
    write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{chat, claude})));
  }

  const LiveProfile chat{.id = QUuid::createUuid(), .product = Product::chat, .name = "ChatGPT"};
  const LiveProfile claude{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"};
};

TEST_F(ModelUsage, ConnectingTheChatProductOpensItsApplication) {
  const auto model = makeModel();
  model->ai().connectUsage(chat);
  model->ai().openAccount(claude);
  // connectUsage returns early for the chat product after opening its application, so no session
  // is asked for and no status is set. openAccount opens the application whatever the product is.
  EXPECT_EQ(launcher.opened, (std::vector<std::string>{folder.file("Applications/ChatGPT.app"),
                                                       folder.file("Applications/Claude.app")}));
  EXPECT_TRUE(dashboards.signIns.empty());
  EXPECT_TRUE(model->ai().nativeStatus().empty());
}

TEST_F(ModelUsage, AProfileIsConnectedByItsFirstReadingAndDisconnectedAgain) {
  const auto model = makeModel();
  model->ai().disconnectUsage(claude);  // never connected
  ASSERT_EQ(dashboards.signOuts.size(), 1u);
  // Asking to disconnect changes nothing in the model yet; the rows, the sign-in mark and the
  // status change only inside the callback run on the next line.
  EXPECT_TRUE(model->ai().needsNativeSignIn().empty());  // not before the web data is gone
  dashboards.signOuts[0]();
  EXPECT_TRUE(model->ai().needsNativeSignIn().contains(claude.id));
  EXPECT_EQ(model->ai().nativeStatus().at(claude.id), "Connect usage to update this icon.");

  model->ai().connectUsage(claude);
  EXPECT_EQ(dashboards.signIns, std::vector<std::string>{"Claude"});
  // Start-up entries are dropped so that the exact comparison below covers only what the completed
  // sign-in causes.
  presenters.log.clear();
  // The reading carries its id as upper-case text without braces, while connectUsage files the
  // reading under the QUuid it captured.
  const Reading reading{.id = claude.id.toString(QUuid::WithoutBraces).toUpper().toStdString(), .percent = 40};
  dashboards.completions.at(0)(reading);
  EXPECT_EQ(model->ai().nativeRows().at(claude.id).percent, 40);
  EXPECT_FALSE(model->ai().needsNativeSignIn().contains(claude.id));
  EXPECT_EQ(model->ai().nativeStatus().at(claude.id), "Connected");
  EXPECT_EQ(presenters.log, RecordingPresenters::Log{"tile.refreshUsage Claude"});
  model->ai().selectProfile(claude);
  EXPECT_EQ(model->ai().reading()->percent, 40);

  model->ai().disconnectUsage(claude);
  // The first callback stays in the list, so the second disconnect is at index 1.
  dashboards.signOuts.at(1)();
  EXPECT_FALSE(model->ai().nativeRows().contains(claude.id));
  EXPECT_EQ(model->ai().reading(), std::nullopt);
}

TEST_F(ModelUsage, AReadingForAStoreThatIsGoneIsDropped) {
  auto model = makeModel();
  model->ai().connectUsage(claude);
  model->ai().disconnectUsage(claude);
  // The callbacks from connectUsage and disconnectUsage hold a QPointer, which turns null here.
  // Running them afterwards must return before any member is touched; there is nothing to compare,
  // so not crashing is the result.
  model.reset();
  dashboards.completions.at(0)(Reading{});
  dashboards.signOuts.at(0)();
}

TEST_F(ModelUsage, RemovingAProfileSavesTheListStopsItsTileAndSignsItOutAfterwards) {
  const auto model = makeModel();
  model->ai().selectProfile(claude);
  // A note is set beforehand so that the empty note below proves the removal cleared it.
  model->setNote("Something went wrong.");
  presenters.log.clear();

  model->ai().removeLive(claude);
  EXPECT_EQ(readList<LiveProfile>(data("live-icons.json")), std::vector{chat});
  EXPECT_EQ(model->profiles(), std::vector{chat});
  EXPECT_NE(std::ranges::find(presenters.log, "tile.disable Claude"), presenters.log.end());
  EXPECT_EQ(model->selectedProfile(), std::nullopt);
  EXPECT_EQ(model->note(), "");
  // The sign-out starts once the operation has returned.
  EXPECT_TRUE(dashboards.signOuts.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(dashboards.signOuts.size(), 1u);

  // The chat product has no web connection to end.
  model->ai().removeLive(chat);
  QCoreApplication::processEvents();
  EXPECT_EQ(dashboards.signOuts.size(), 1u);
  EXPECT_TRUE(model->profiles().empty());
}

TEST_F(ModelUsage, AProfileWhoseRemovalCannotBeSavedStaysWithItsTile) {
  const auto model = makeModel();
  model->ai().selectProfile(claude);
  const std::string listFile = data("live-icons.json");
  // The file must go first, because mkpath cannot make a folder where a file stands.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(listFile)));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(listFile)));  // a folder in the way of the atomic rename
  presenters.log.clear();

  model->ai().removeLive(claude);
  QCoreApplication::processEvents();
  EXPECT_EQ(model->profiles(), (std::vector{chat, claude}));
  EXPECT_FALSE(model->note().empty());
  EXPECT_EQ(model->selectedProfile(), claude.id);
  EXPECT_EQ(std::ranges::find(presenters.log, "tile.disable Claude"), presenters.log.end());
  // Events were processed above, so an empty list means that no sign-out was queued, not that one
  // is still waiting.
  EXPECT_TRUE(dashboards.signOuts.empty());
}

}  // namespace
}  // namespace kd
