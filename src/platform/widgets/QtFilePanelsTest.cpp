#include "platform/widgets/QtFilePanels.h"

#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace kd::platform {
namespace {

// Runs `user` on the panel once it is shown, as the person in front of it would act.
void whenShown(std::function<void(QFileDialog&)> user) {
  QTimer::singleShot(0, [user] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    // A panel the test failed to close must fail the test, not hang it.
    QTimer::singleShot(10000, dialog, [dialog] {
      ADD_FAILURE() << "the panel was left open";
      dialog->reject();
    });
    user(*dialog);
  });
}

// The confirming button; accept() is public on QDialog only.
void confirm(QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); }

class QtFilePanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(QString::fromStdString(folder.file("apps/Calc.app/Contents")));
    QDir().mkpath(QString::fromStdString(folder.file("apps/Sub")));
  }

  testing::TestFolder folder;
  QtFilePanels panels{{folder.file("missing"), folder.file("apps")}};
};

TEST_F(QtFilePanelsTest, ChoosingAnApplicationBundlePicksItWhole) {
  const OpenPanelRequest request{
      .allowedTypes = {FileType::applicationBundle}, .directory = folder.file("Applications"), .prompt = "Add App"};
  QString shownIn;
  QString button;
  whenShown([&](QFileDialog& dialog) {
    shownIn = dialog.directory().path();
    button = dialog.labelText(QFileDialog::Accept);
    dialog.selectFile("Calc.app");
    confirm(dialog);
  });
  EXPECT_EQ(panels.chooseFiles(request), std::vector<std::string>{folder.file("apps/Calc.app")});
  EXPECT_EQ(shownIn.toStdString(), folder.file("apps"));  // "Applications" does not exist here
  EXPECT_EQ(button, "Add App");

  // A double click enters a folder: an ordinary one is browsed, a bundle is chosen.
  whenShown([&](QFileDialog& dialog) {
    emit dialog.directoryEntered(QString::fromStdString(folder.file("apps/Sub")));
    EXPECT_TRUE(dialog.isVisible());
    emit dialog.directoryEntered(QString::fromStdString(folder.file("apps/Calc.app")));
  });
  EXPECT_EQ(panels.chooseFiles(request), std::vector<std::string>{folder.file("apps/Calc.app")});

  whenShown([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_TRUE(panels.chooseFiles(request).empty());
}

TEST_F(QtFilePanelsTest, SavePanelProposesTheNameAndGivesThePlace) {
  const SavePanelRequest request{
      .allowedTypes = {FileType::png}, .suggestedName = "Safari.png", .directory = folder.file("apps")};
  whenShown([](QFileDialog& dialog) { confirm(dialog); });
  EXPECT_EQ(panels.chooseSaveFile(request), folder.file("apps/Safari.png"));
  whenShown([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(panels.chooseSaveFile(request), std::nullopt);
}

// A request without a folder opens in the user's home, never in the program's working folder.
TEST_F(QtFilePanelsTest, PanelsWithoutAFolderOpenAtHome) {
  const QString working = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.file("apps/Sub"))));
  std::vector<std::string> shownIn;
  const auto look = [&shownIn](QFileDialog& dialog) {
    shownIn.push_back(dialog.directory().path().toStdString());
    dialog.reject();
  };
  whenShown(look);
  panels.chooseSaveFile(SavePanelRequest{.allowedTypes = {FileType::png}, .suggestedName = "Safari.png"});
  whenShown(look);
  panels.chooseFiles(OpenPanelRequest{.allowedTypes = {FileType::png}});
  QDir::setCurrent(working);
  const std::string home = QDir::homePath().toStdString();
  EXPECT_EQ(shownIn, (std::vector<std::string>{home, home}));
}

}  // namespace
}  // namespace kd::platform
