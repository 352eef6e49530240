#include "app/App.h"

#include "app/BundleInfo.h"
#include "app/FakeShellModel.h"
#include "app/PlaceholderScene.h"
#include "decorations/views/DressUpPreview.h"
#include "editor/FakeEditorModel.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/OnboardingCard.h"
#include "platform/StandInDesktop.h"
#include "settings/views/VelmoraSettings.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

namespace kd {
namespace {

// The defaults and the autostart entry are files in the test folder, so a run leaves the user's
// own alone. The bundle information is the real one compiled into the program.
class AppTest : public ::testing::Test {
 protected:
  // Matches the whole text, including the ellipsis of "Settings…". The tests trigger the result
  // directly, so a title changed in the menu has to change here too.
  QAction* menuBarItem(const QString& title) {
    for (QAction* action : app_.menuBarItem().menu().actions()) {
      if (action->text() == title) return action;
    }
    return nullptr;
  }

  testing::TestFolder folder_;
  UserDefaults defaults_{folder_.file("defaults.json")};
  testing::FakeShellModel model_;
  testing::FakeEditorModel editorModel_;
  platform::AutostartEntry login_{folder_.file("autostart/kaleidrop.desktop"), folder_.file("kaleidrop")};
  platform::ManualClock clock_;
  platform::StandInDesktop desktop_{clock_, [] { return std::nullopt; }};
  // Declared last, so it is destroyed first, while the models, defaults and desktop it was built
  // from still exist.
  App app_{model_, editorModel_, defaults_, readBundleInfo(), login_, platform::desktopServices(desktop_), false};
};

TEST_F(AppTest, LaunchOpensTheEditorWithTheStatusLine) {
  editorModel_.noteText = "The app list could not be read.";
  app_.launch();
  auto* editor = qobject_cast<EditorWindow*>(app_.scenes().window("editor"));
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->windowTitle(), "Kaleidrop");
  // Its default size, within the screen it opens on as far as its least size allows.
  const QSize room = editor->screen()->availableGeometry().marginsRemoved(kWindowFrameAllowance).size();
  // Bounding comes before expanding, so the least size wins over the screen: room for 1280 by 680
  // gives 1060 by 680, unless the window's minimum height is above 680.
  EXPECT_EQ(editor->size(), QSize(1060, 700).boundedTo(room).expandedTo(editor->minimumSize()));
  EXPECT_EQ(editor->statusLine(), "The app list could not be read.");
  // The editor is already open here, so this checks that the status line follows a later change of
  // the note.
  editorModel_.setNote("");
  EXPECT_EQ(editor->statusLine(), "");
  EXPECT_NE(editor->menuBar(), nullptr);
}

// The add flow's custom card hangs its lights as on the program's own icon, which are
// laid out for the identifier of the program's bundle.
TEST_F(AppTest, TheCustomCardsLightsHangForTheProgramsIdentifier) {
  app_.launch();
  const auto cards = app_.scenes().window("editor")->findChildren<OnboardingCard*>();
  const auto custom = std::ranges::find_if(cards, [](const OnboardingCard* card) { return card->lights(); });
  ASSERT_NE(custom, cards.end());
  const DressUpArtwork& lights = (*custom)->lights()->view()->artwork();
  ASSERT_TRUE(lights.cord());
  // Builds a cord with the card's own settings and icon, so that the identifier is the one thing
  // that can change the phase.
  const auto phaseFor = [&lights](std::string_view identifier) {
    return LightCord(lights.settings(), identifier, OnboardingCard::ownIcon(), true).phase();
  };
  EXPECT_EQ(lights.cord()->phase(), phaseFor("co.pellwick.Metrigon"));
  // Shows that the identifier matters at all; without this the line above would also pass if each
  // identifier gave the same phase.
  EXPECT_NE(lights.cord()->phase(), phaseFor(""));
}

TEST_F(AppTest, ScreenReadersNameTheMenuBarItem) {
  QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(&app_.menuBarItem().menu());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->text(QAccessible::Name), "Kaleidrop");
  EXPECT_EQ(app_.menuBarItem().icon().toolTip(), "Open Kaleidrop and manage your icons");
}

TEST_F(AppTest, ClosedWindowsOpenAgainFromTheMenuBarMenu) {
  app_.launch();
  app_.scenes().window("editor")->close();
  // No event loop runs in this test, so the deletion that closing has posted must be delivered by
  // hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(app_.scenes().window("editor"), nullptr);
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

  menuBarItem("Open Kaleidrop")->trigger();
  ASSERT_NE(app_.scenes().window("editor"), nullptr);
  EXPECT_TRUE(app_.scenes().window("editor")->isVisible());
}

TEST_F(AppTest, SettingsOpenOnTheirLastPageAndAboutOpensTheAboutPage) {
  menuBarItem("Settings…")->trigger();
  auto* settings = qobject_cast<VelmoraSettings*>(app_.scenes().window("settings"));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->heading(), "General");

  // The page is chosen without the menu and the window then closed, so the "About" heading below
  // can only come from a page remembered beyond the window.
  app_.openSettings(SettingsPage::about);
  settings->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  menuBarItem("Settings…")->trigger();
  settings = qobject_cast<VelmoraSettings*>(app_.scenes().window("settings"));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->heading(), "About");
}

// The store saves what waits when the application is about to quit.
TEST_F(AppTest, QuittingEndsTheApplicationAsTheStoreExpects) {
  app_.launch();
  QSignalSpy ending(qApp, &QCoreApplication::aboutToQuit);
  // exec() below blocks, and a quit before it has no effect, so the action waits in a zero timer
  // until the loop runs.
  QTimer::singleShot(0, &app_, [this] { menuBarItem("Quit Kaleidrop")->trigger(); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(ending.count(), 1);
}

// The test platform has no system tray: hiding the task-bar presence would leave no
// way back, so it is refused and the choice stays as it was.
TEST_F(AppTest, WithoutATrayTheProgramStaysInTheTaskBar) {
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  app_.launch();
  menuBarItem("Hide Kaleidrop from the Dock")->trigger();
  EXPECT_FALSE(app_.presence().dockHidden());
  EXPECT_FALSE(defaults_.contains(AppPresence::dockKey.name));
  EXPECT_EQ(app_.scenes().window("editor")->windowFlags() & Qt::WindowType_Mask, Qt::Window);
}

}  // namespace
}  // namespace kd
