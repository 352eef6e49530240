// The editor window over a fake store: the sidebar comes and goes with the lists,
// searches, selects and removes; the add flow's steps and which actions clear the
// status line; the "Remove Live Icon?" alert.
#include "editor/views/EditorWindow.h"

#include "artwork/controls/PermissionCard.h"
#include "editor/EditorDefaults.h"
#include "editor/FakeEditorModel.h"
#include "editor/views/AddFlow.h"
#include "editor/views/SelectionColumn.h"
#include "editor/views/Sidebar.h"
#include "editor/views/SidebarRow.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace kd {
namespace {

LocalApp app(const std::string& path, const std::string& bundleID) {
  LocalApp made;
  made.id = QUuid::createUuid();
  made.url = QUrl::fromLocalFile(QString::fromStdString(path));
  made.bundleID = bundleID;
  return made;
}

class EditorWindowTest : public ::testing::Test {
 protected:
  EditorWindow& window() {
    if (!window_) {
      window_ = std::make_unique<EditorWindow>(model_, defaults_);
      window_->resize(1200, 700);
      window_->show();
    }
    return *window_;
  }

  testing::TestFolder folder_;
  UserDefaults defaults_{folder_.file("defaults.json")};
  testing::FakeEditorModel model_;
  std::unique_ptr<EditorWindow> window_;
};

TEST_F(EditorWindowTest, TheSidebarExistsOnlyWithAnAppOrAProfile) {
  EXPECT_FALSE(window().showsSidebar());
  EXPECT_EQ(window().addFlow().step(), AddStep::choice);
  model_.apps = {app("/Applications/Notes.app", "com.apple.Notes")};
  emit model_.listsChanged();
  EXPECT_TRUE(window().showsSidebar());
  EXPECT_EQ(window().sidebar().rowNames(), QStringList{"Notes"});
  window().sidebar().triggerMenu("Notes", "Remove from Kaleidrop");
  EXPECT_EQ(model_.calls.back(), "removeLocal Notes []");
  EXPECT_FALSE(window().showsSidebar());
}

TEST_F(EditorWindowTest, TheStoredWidthIsClampedWhenShownAndChangedOnlyByTheDivider) {
  model_.apps = {app("/Applications/Notes.app", "com.apple.Notes")};
  defaults_.set(kEditorSidebarWidth, 100.0);
  window();
  EXPECT_EQ(window().shownSidebarWidth(), 180);
  EXPECT_EQ(window().sidebar().width(), 180);
  EXPECT_EQ(defaults_.get(kEditorSidebarWidth), 100);
  defaults_.set(kEditorSidebarWidth, 600.0);
  window().resize(window().width() + 1, window().height());
  window().resize(1200, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(window().sidebar().width(), 460);
}

TEST_F(EditorWindowTest, SearchingNarrowsTheListAndSaysWhenNothingMatches) {
  model_.apps = {app("/Applications/Café.app", "org.example.cafe"), app("/Applications/Notes.app", "com.apple.Notes")};
  const LiveProfile pro{.id = QUuid::createUuid(), .product = Product::claude, .name = "Pro"};
  model_.liveProfiles = {pro};
  EXPECT_EQ(window().sidebar().rowNames(), (QStringList{"Pro", "Café", "Notes"}));
  window().sidebar().setSearch("cafe");
  EXPECT_EQ(window().sidebar().rowNames(), QStringList{"Café"});
  EXPECT_FALSE(window().sidebar().showsNoMatches());
  window().sidebar().setSearch("claude pro");
  EXPECT_EQ(window().sidebar().rowNames(), QStringList{"Pro"});
  window().sidebar().setSearch("nothing");
  EXPECT_TRUE(window().sidebar().rowNames().isEmpty());
  EXPECT_TRUE(window().sidebar().showsNoMatches());
  // "Add App" empties the search and goes back to the choice.
  window().addFlow().setStep(AddStep::live);
  for (auto* button : window().sidebar().findChildren<QToolButton*>()) {
    if (button->accessibleName() == "Add App") button->click();
  }
  EXPECT_EQ(window().sidebar().search(), "");
  EXPECT_EQ(window().addFlow().step(), AddStep::choice);
  EXPECT_EQ(model_.calls.back(), "newProfile []");
}

// A live thumbnail (a music app's playing tile) takes the still's place in its row only,
// and again when the rows are rebuilt.
TEST_F(EditorWindowTest, LiveThumbnailsTakeTheStillsPlace) {
  model_.apps = {app("/Applications/Spotify.app", "com.spotify.client"),
                 app("/Applications/Notes.app", "com.apple.Notes")};
  window().sidebar().setLiveThumbnail([](const LocalApp& each, const QImage&, QWidget* parent) -> QWidget* {
    return each.bundleID == "com.spotify.client" ? new QWidget(parent) : nullptr;
  });
  EXPECT_EQ(window().sidebar().row("Notes")->liveThumbnail(), nullptr);
  emit model_.listsChanged();
  QWidget* live = window().sidebar().row("Spotify")->liveThumbnail();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->size(), QSize(40, 40));
  EXPECT_FALSE(live->isHidden());
  EXPECT_TRUE(live->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the row takes the clicks";
}

TEST_F(EditorWindowTest, ClickingRowsSelectsAndTheHeaderNamesTheSelection) {
  const LocalApp notes = app("/Applications/Notes.app", "com.apple.Notes");
  model_.apps = {notes};
  window();
  EXPECT_FALSE(window().selectionColumn().isVisible());
  QTest::mouseClick(window().sidebar().row("Notes"), Qt::LeftButton);
  EXPECT_EQ(model_.calls.back(), "selectLocal Notes []");
  EXPECT_TRUE(window().sidebar().row("Notes")->selected());
  EXPECT_TRUE(window().selectionColumn().isVisible());
  EXPECT_FALSE(window().addFlow().isVisible());
  EXPECT_EQ(window().selectionColumn().title(), "Notes");
  // A selection that resolves to nothing is titled "App".
  model_.select(QUuid::createUuid());
  EXPECT_EQ(window().selectionColumn().title(), "App");
}

TEST_F(EditorWindowTest, TheIntroductionStaysDismissed) {
  model_.apps = {app("/Applications/Notes.app", "com.apple.Notes")};
  model_.selection = model_.apps[0].id;
  EXPECT_TRUE(window().selectionColumn().showsIntroduction());
  for (auto* button : window().selectionColumn().findChildren<QToolButton*>()) {
    if (button->accessibleName() == "Dismiss editor introduction") button->click();
  }
  EXPECT_FALSE(window().selectionColumn().showsIntroduction());
  EXPECT_TRUE(defaults_.get(kEditorIntroductionDismissed));
  EditorWindow later(model_, defaults_);
  EXPECT_FALSE(later.selectionColumn().showsIntroduction());
}

TEST_F(EditorWindowTest, TheSuggestionGoesWhenTheUserKeepsTheCustomIcon) {
  const LocalApp mail = app("/System/Applications/Mail.app", "com.apple.mail");
  model_.apps = {mail};
  model_.suggestions[mail.id] = {"Live Icon available", "Mail can show new mail.", "Use Live Icon"};
  model_.selection = mail.id;
  SelectionColumn& column = window().selectionColumn();
  ASSERT_TRUE(column.showsSuggestion());
  auto* keep = column.findChild<QToolButton*>("dismissSuggestion");
  ASSERT_TRUE(keep);
  EXPECT_EQ(keep->toolTip(), "Keep using a Custom Icon");
  EXPECT_EQ(keep->accessibleName(), "Dismiss Live Icon suggestion");
  keep->click();
  EXPECT_EQ(model_.calls.back(), "dismissSuggestion Mail []");
  EXPECT_FALSE(column.showsSuggestion());
}

// The card follows the facts as the poll finds them, and its buttons reach the desktop.
TEST_F(EditorWindowTest, TheAccessibilityCardFollowsTheSelectionsNeeds) {
  model_.apps = {app("/Applications/Notes.app", "com.apple.Notes")};
  model_.selection = model_.apps[0].id;
  model_.accessFacts = {.hasApplication = true, .running = false, .nativeTiles = true};
  SelectionColumn& column = window().selectionColumn();
  ASSERT_TRUE(column.accessDetail());
  EXPECT_TRUE(column.accessDetail()->startsWith("Allow Accessibility to locate this app’s icon"));
  auto* card = column.findChild<PermissionCard*>();
  ASSERT_TRUE(card);
  ASSERT_EQ(card->buttons().size(), 2);
  card->buttons()[0]->click();
  card->buttons()[1]->click();
  EXPECT_EQ(model_.calls[model_.calls.size() - 2], "requestAccessibility []");
  EXPECT_EQ(model_.calls.back(), "open " + privacyPaneAddress(PermissionKind::accessibility) + " []");

  model_.accessFacts.accessibilityGranted = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !column.accessDetail(); }, 3000)) << "the poll takes in the trust";
  EXPECT_FALSE(column.findChild<PermissionCard*>());
}

TEST_F(EditorWindowTest, AddFlowActionsClearTheStatusLineExceptTheAIProducts) {
  window();
  const struct {
    const char* row;
    const char* call;
  } rows[] = {
      {"ChatGPT", "add 0 [failed]"}, {"Claude", "add 0 [failed]"}, {"Mail", "add 1 []"},
      {"Safari", "add 2 []"},        {"Messages", "add 3 []"},     {"Finder", "add 4 []"},
      {"Google Chrome", "add 5 []"}, {"Apple Music", "add 6 []"},  {"Spotify", "add 6 []"},
  };
  EXPECT_EQ(window().addFlow().liveRowTitles(),
            (QStringList{"ChatGPT", "Claude", "Cursor", "Mail", "Safari", "Messages", "Finder", "Google Chrome",
                         "Apple Music", "Spotify"}));
  for (const auto& row : rows) {
    model_.setNote("failed");
    window().addFlow().clickLiveRow(row.row);
    EXPECT_EQ(model_.calls.back(), row.call) << row.row;
  }
  model_.setNote("failed");
  window().addFlow().clickCard(true);
  EXPECT_EQ(window().addFlow().step(), AddStep::live);
  EXPECT_EQ(model_.note(), "");
  model_.setNote("failed");
  QTest::keyClick(&window().addFlow(), Qt::Key_Escape);
  EXPECT_EQ(window().addFlow().step(), AddStep::choice);
  EXPECT_EQ(model_.note(), "");
  model_.setNote("failed");
  window().addFlow().clickCard(false);
  EXPECT_EQ(model_.calls.back(), "pickLocalApp []");
  EXPECT_EQ(window().addFlow().step(), AddStep::choice);
  // A selection always brings the flow back to its first step.
  window().addFlow().setStep(AddStep::live);
  model_.select(QUuid::createUuid());
  EXPECT_EQ(window().addFlow().step(), AddStep::choice);
}

TEST_F(EditorWindowTest, RemovingALiveProfileAsksFirst) {
  const LiveProfile pro{.id = QUuid::createUuid(), .product = Product::claude, .name = "Pro"};
  model_.liveProfiles = {pro};
  window();
  EXPECT_EQ(window().sidebar().menuTitles("Pro"), QStringList{"Remove Live Icon"});
  window().sidebar().triggerMenu("Pro", "Remove Live Icon");
  EXPECT_EQ(window().pendingDeletion(), pro);
  window().answerRemoval(false);
  EXPECT_EQ(window().pendingDeletion(), std::nullopt);
  EXPECT_EQ(model_.liveProfiles.size(), 1u);
  EXPECT_TRUE(model_.calls.empty());

  window().sidebar().triggerMenu("Pro", "Remove Live Icon");
  window().answerRemoval(true);
  EXPECT_EQ(window().pendingDeletion(), std::nullopt);
  EXPECT_EQ(model_.calls, std::vector<std::string>{"removeLive Pro []"});
  EXPECT_FALSE(window().showsSidebar());
}

}  // namespace
}  // namespace kd
