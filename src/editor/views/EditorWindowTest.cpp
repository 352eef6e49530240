// The editor window over a fake store: the sidebar comes and goes with the lists,
// searches, selects and removes; the add flow's steps and which actions clear the
// status line; the "Remove Live Icon?" alert; the inspector's rows on the window's clock.
#include "editor/views/EditorWindow.h"

#include "artwork/controls/CardIntroduction.h"
#include "artwork/controls/PermissionCard.h"
#include "artwork/controls/StudioMark.h"
#include "decorations/views/DressUpPreview.h"
#include "editor/ArtworkImport.h"
#include "editor/EditorDefaults.h"
#include "editor/FakeEditorModel.h"
#include "editor/FakeInspectorModel.h"
#include "editor/FakeUsagePreviews.h"
#include "editor/views/AddFlow.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/InspectorRow.h"
#include "editor/views/OnboardingCard.h"
#include "editor/views/SelectionColumn.h"
#include "editor/views/Sidebar.h"
#include "editor/views/SidebarRow.h"
#include "live/ai/views/PlatformLabel.h"
#include "platform/StandInDesktop.h"
#include "platform/desktop/ScriptedFilePanels.h"
#include "shaders/views/IconShaderPreview.h"
#include "testing/ManualWaits.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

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
      window_ = std::make_unique<EditorWindow>(
          model_, defaults_, nullptr,
          EditorTimers{.after = waits_.wait(),
                       .now = [this] { return waits_.now; },
                       .reduceMotion = [this] { return reduceMotion_; },
                       .onboarding = onboarding_,
                       .whenActive = [this](QObject*, std::function<void()> run) { activate_ = std::move(run); }});
      window_->resize(1200, 700);
      window_->show();
    }
    return *window_;
  }

  testing::TestFolder folder_;
  UserDefaults defaults_{folder_.file("defaults.json")};
  testing::FakeEditorModel model_;
  testing::ManualWaits waits_;
  bool reduceMotion_ = false;
  // Empty: the onboarding card's icon stays plain.
  OnboardingSamples onboarding_;
  platform::ManualClock clock_;
  platform::StandInDesktop desktop_{clock_, [] { return std::nullopt; }};
  // Tells the window that the program became the active one.
  std::function<void()> activate_;
  std::unique_ptr<EditorWindow> window_;
};

TEST_F(EditorWindowTest, TheSidebarExistsOnlyWithAnAppOrAProfile) {
  EXPECT_FALSE(window().showsSidebar());
  EXPECT_EQ(window().addFlow().step(), AddStep::choice);
  model_.apps = {app("/Applications/Notes.app", "com.apple.Notes")};
  emit model_.listsChanged();
  EXPECT_TRUE(window().showsSidebar());
  EXPECT_EQ(window().sidebar().rowNames(), QStringList{"Notes"});
  window().sidebar().triggerMenu(*window().sidebar().row("Notes"), "Remove from Kaleidrop");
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

// A name longer than the sidebar is wide ends in an ellipsis inside its row rather than
// running under the sidebar's edge.
TEST_F(EditorWindowTest, ALongNameStaysInsideTheNarrowestSidebar) {
  model_.apps = {app("/Applications/ImageMagick (color depth=q16) Viewer and Converter.app", "org.example.magick")};
  defaults_.set(kEditorSidebarWidth, 180.0);
  window();
  QCoreApplication::processEvents();
  const QList<SidebarRow*> rows = window().sidebar().findChildren<SidebarRow*>();
  ASSERT_EQ(rows.size(), 1);
  const SidebarRow* row = rows[0];
  EXPECT_LE(row->mapTo(&window().sidebar(), QPoint(row->width(), 0)).x(), window().sidebar().width());
  for (const QLabel* label : row->findChildren<QLabel*>()) {
    EXPECT_LE(label->geometry().right(), row->contentsRect().right());
  }
  EXPECT_EQ(row->name(), "ImageMagick (color depth=q16) Viewer and Converter");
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

// A note such as "Saved to …" comes and goes under the column: the stage and the inspector
// stay where the next click expects them, and a long note never widens the column.
TEST_F(EditorWindowTest, ANoteInTheStatusLineMovesNothingAboveIt) {
  model_.apps = {app("/Applications/Notes.app", "com.apple.Notes")};
  model_.selection = model_.apps[0].id;
  SelectionColumn& column = window().selectionColumn();
  auto* inspector = new QWidget;
  column.setInspector(inspector, new QWidget);
  QCoreApplication::processEvents();
  const auto place = [&] { return QRect(inspector->mapTo(&window(), QPoint()), inspector->size()); };
  const QRect before = place();
  const int width = column.width();
  const std::string note = "Saved to /home/someone/" + std::string(400, 'p') + "/Notes.png";
  model_.setNote(note);
  QCoreApplication::processEvents();
  EXPECT_EQ(place(), before);
  EXPECT_EQ(column.width(), width);
  EXPECT_EQ(column.statusLine().toStdString(), note);
  model_.setNote("");
  QCoreApplication::processEvents();
  EXPECT_EQ(place(), before);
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
  waits_.advance(0.9);
  EXPECT_TRUE(column.accessDetail()) << "read once a second";
  waits_.advance(0.1);
  EXPECT_FALSE(column.accessDetail()) << "the poll takes in the trust";
  EXPECT_FALSE(column.findChild<PermissionCard*>());
  model_.accessFacts.accessibilityGranted = false;
  waits_.advance(1);
  EXPECT_TRUE(column.accessDetail()) << "and keeps reading";
}

// An item selected while nothing was is marked for 0.65 s, and its row pulses; moving
// the selection marks nothing, and a newer arrival outlives the older one's wait.
TEST_F(EditorWindowTest, AnArrivalIsMarkedForItsMomentOnly) {
  const LocalApp notes = app("/Applications/Notes.app", "com.apple.Notes");
  const LocalApp mail = app("/System/Applications/Mail.app", "com.apple.mail");
  model_.apps = {notes, mail};
  // The stage's pulse is active while any item is marked.
  bool stagePulse = false;
  QObject::connect(&window(), &EditorWindow::arrivalChanged, [&] { stagePulse = window().arrivalID().has_value(); });
  struct Step {
    double at;
    std::optional<QUuid> select;
    std::optional<QUuid> arrival;
  };
  const Step steps[] = {
      {0, notes.id, notes.id},          // from nothing
      {0.3, mail.id, notes.id},         // moved: no new mark
      {0.65, mail.id, std::nullopt},    // the mark's moment is over
      {1, std::nullopt, std::nullopt},  // "Add App"
      {1.2, mail.id, mail.id},         {1.5, std::nullopt, mail.id},
      {1.6, notes.id, notes.id},       {1.85, notes.id, notes.id},  // Mail's wait ends and leaves the newer mark alone
      {2.25, notes.id, std::nullopt},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    waits_.advance(step.at - waits_.now);
    if (model_.selection != step.select) model_.select(step.select);
    EXPECT_EQ(window().arrivalID(), step.arrival);
    EXPECT_EQ(window().sidebar().arrival(), step.arrival);
    EXPECT_EQ(stagePulse, step.arrival.has_value());
    if (step.at == 0) {
      EXPECT_TRUE(window().sidebar().row("Notes")->graphicsEffect()) << "the arriving row pulses";
    }
  }
}

// Becoming the active program reads the usage again, but only while a profile waits for a
// sign-in; by default Qt's application state tells.
TEST_F(EditorWindowTest, BecomingActiveRefreshesWhileASignInIsAwaited) {
  window();
  ASSERT_TRUE(activate_);
  activate_();
  EXPECT_TRUE(model_.calls.empty());
  model_.signIns = {QUuid::createUuid()};
  activate_();
  EXPECT_EQ(model_.calls, std::vector<std::string>{"refresh []"});

  model_.calls.clear();
  EditorWindow plain(model_, defaults_);
  emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_TRUE(model_.calls.empty());
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(model_.calls, std::vector<std::string>{"refresh []"});
}

// Every click on a live profile's row counts, the selected one's too, so that the stage
// replays its usage; a click on an app's row does not. Only a new item is a move.
TEST_F(EditorWindowTest, ClicksOnProfileRowsReplayTheUsagePreview) {
  model_.liveProfiles = {{.id = QUuid::createUuid(), .product = Product::claude, .name = "Pro"}};
  model_.apps = {app("/Applications/Notes.app", "com.apple.Notes")};
  QSignalSpy replays(&window(), &EditorWindow::selectionReplayChanged);
  QSignalSpy moves(&window(), &EditorWindow::selectedItemChanged);
  for (const char* row : {"Pro", "Pro", "Notes"}) QTest::mouseClick(window().sidebar().row(row), Qt::LeftButton);
  EXPECT_EQ(moves.count(), 2) << "a click on the selected row moves nothing";
  EXPECT_EQ(model_.calls,
            (std::vector<std::string>{"selectProfile Pro []", "selectProfile Pro []", "selectLocal Notes []"}));
  EXPECT_EQ(window().selectionReplay(), 2);
  ASSERT_EQ(replays.count(), 2);
  EXPECT_EQ(replays.at(1).at(0).toInt(), 2);
}

// The add flow's cards and the editor's introduction fade in on the window's clock, and
// the add flow's heading carries the animated brand mark.
TEST_F(EditorWindowTest, TheIntroductionsFadeInAndTheMarkUnfolds) {
  auto fades = window().addFlow().findChildren<CardIntroduction*>();
  fades += window().selectionColumn().findChildren<CardIntroduction*>();
  ASSERT_EQ(fades.size(), 3);
  for (const CardIntroduction* fade : fades) EXPECT_EQ(fade->opacity(), 0);
  const auto marks = window().addFlow().findChildren<StudioMark*>();
  ASSERT_EQ(marks.size(), 1);
  StudioMark& mark = *marks.front();
  EXPECT_EQ(mark.size(), QSize(46, 46));
  const QImage first = mark.grab().toImage();
  waits_.advance(0.1);
  EXPECT_NE(mark.grab().toImage(), first);
}

// The add flow's cards lift under the pointer on the window's clock, and stand still
// under Reduce Motion.
TEST_F(EditorWindowTest, TheCardsLiftOnTheWindowsClock) {
  const auto cards = window().addFlow().findChildren<OnboardingCard*>();
  ASSERT_EQ(cards.size(), 2);
  OnboardingCard& card = *cards.front();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(&card, &enter);
  const struct {
    double after;
    double scale;
  } steps[] = {{0, 1}, {0.07, 1.008216}, {0.07, 1.012}, {1, 1.012}};
  for (const auto& step : steps) {
    waits_.advance(step.after);
    EXPECT_NEAR(card.liftScale(), step.scale, 1e-5) << waits_.now;
  }
  reduceMotion_ = true;
  EXPECT_EQ(card.liftScale(), 1);
}

TEST_F(EditorWindowTest, AProfileRowShowsItsProductAfterTheApplicationsMark) {
  QImage mark(30, 30, QImage::Format_ARGB32);
  mark.fill(Qt::black);
  model_.marks[Product::claude] = mark;
  for (const Product product : {Product::claude, Product::cursor}) {
    model_.liveProfiles.push_back(
        {.id = QUuid::createUuid(), .product = product, .name = std::string(rawValue(product)) + " work"});
  }
  window();
  for (const auto& [name, marked] : {std::pair{"Claude work", true}, std::pair{"Cursor work", false}}) {
    SCOPED_TRACE(name);
    const SidebarRow* row = window().sidebar().row(name);
    ASSERT_TRUE(row && row->platform());
    EXPECT_EQ(row->platform()->showsMark(), marked);
    EXPECT_EQ(row->platform()->textLabel()->text(), name == std::string("Claude work") ? "Claude" : "Cursor");
  }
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
  EXPECT_EQ(window().sidebar().menuTitles(*window().sidebar().row("Pro")), QStringList{"Remove Live Icon"});
  window().sidebar().triggerMenu(*window().sidebar().row("Pro"), "Remove Live Icon");
  EXPECT_EQ(window().pendingDeletion(), pro);
  window().answerRemoval(false);
  EXPECT_EQ(window().pendingDeletion(), std::nullopt);
  EXPECT_EQ(model_.liveProfiles.size(), 1u);
  EXPECT_TRUE(model_.calls.empty());

  window().sidebar().triggerMenu(*window().sidebar().row("Pro"), "Remove Live Icon");
  window().answerRemoval(true);
  EXPECT_EQ(window().pendingDeletion(), std::nullopt);
  EXPECT_EQ(model_.calls, std::vector<std::string>{"removeLive Pro []"});
  EXPECT_FALSE(window().showsSidebar());
}

// Names repeat in ordinary use: an app beside the profile connected from it (one name,
// one id), two installed copies of one app. A row's menu acts on that row's own item.
TEST_F(EditorWindowTest, ARowsMenuActsOnItsOwnItemWhateverItsName) {
  const LocalApp claude = app("/Applications/Claude.app", "com.anthropic.claudefordesktop");
  const LiveProfile connected{.id = claude.id, .product = Product::claude, .name = "Claude"};
  const LocalApp notes = app("/Applications/Notes.app", "com.apple.Notes");
  const LocalApp copy = app("/home/me/Applications/Notes.app", "com.apple.Notes");
  const struct {
    const char* name;
    std::vector<LiveProfile> profiles;
    std::vector<LocalApp> apps;
    int row;
    QString title;
    std::vector<LocalApp> appsLeft;
    std::optional<LiveProfile> asked;
  } cases[] = {
      {"the app below its profile", {connected}, {claude}, 1, "Remove from Kaleidrop", {}, std::nullopt},
      {"the profile above its app", {connected}, {claude}, 0, "Remove Live Icon", {claude}, connected},
      {"the second copy", {}, {notes, copy}, 1, "Remove from Kaleidrop", {notes}, std::nullopt},
      {"the first copy", {}, {notes, copy}, 0, "Remove from Kaleidrop", {copy}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model_.liveProfiles = c.profiles;
    model_.apps = c.apps;
    emit model_.listsChanged();
    const QList<SidebarRow*> rows = window().sidebar().rows();
    ASSERT_EQ(rows.size(), qsizetype(c.profiles.size() + c.apps.size()));
    EXPECT_TRUE(window().sidebar().menuTitles(*rows[c.row]).contains(c.title));
    window().sidebar().triggerMenu(*rows[c.row], c.title);
    EXPECT_EQ(model_.apps, c.appsLeft);
    EXPECT_EQ(model_.liveProfiles, c.profiles);
    EXPECT_EQ(window().pendingDeletion(), c.asked);
    window().answerRemoval(false);
  }
}

// A tapped inspector row unfolds on the window's clock, critically damped: about half
// open after 50 ms, nearly open after 200 ms, never past open, and it folds the same
// way. Under Reduce Motion, or opened from the stage, a row opens at once.
TEST_F(EditorWindowTest, ATappedInspectorRowUnfoldsOnTheWindowsClock) {
  model_.apps = {app("/Applications/Notes.app", "com.apple.Notes")};
  model_.selection = model_.apps[0].id;
  FakeInspectorModel inspector;
  FakeUsagePreviews usage;
  inspector.app = model_.apps[0];
  inspector.selected = model_.apps[0].id;
  platform::ScriptedFilePanels panels;
  ArtworkImport import(inspector, panels);
  auto* column = new InspectorColumn(inspector, usage, import);
  window().setInspector(column, new QWidget);
  InspectorRow* row = column->row(InspectorSection::color);
  // The height of the row's controls as laid out now.
  const auto unfolded = [row] {
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::processEvents();
    return row->height() - row->header()->height();
  };
  ASSERT_EQ(unfolded(), 0);

  reduceMotion_ = true;
  row->header()->click();
  const int full = unfolded();
  ASSERT_GT(full, 40) << "opened at once";
  row->header()->click();
  EXPECT_EQ(unfolded(), 0) << "closed at once";

  reduceMotion_ = false;
  const struct {
    double at;  // seconds since the first tap
    bool tap;
    double least, most;  // of the full height
  } steps[] = {
      {0, true, 0, 0},   {0.05, false, 0.35, 0.6}, {0.1, false, 0.7, 0.92}, {0.2, false, 0.95, 1}, {0.4, false, 1, 1},
      {0.4, true, 1, 1}, {0.45, false, 0.4, 0.65}, {0.6, false, 0, 0.05},   {0.8, false, 0, 0},
  };
  const double start = waits_.now;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.at);
    waits_.advance(start + step.at - waits_.now);
    if (step.tap) row->header()->click();
    const double shown = static_cast<double>(unfolded()) / full;
    EXPECT_GE(shown, step.least - 0.01);
    EXPECT_LE(shown, step.most + 0.01);
  }
  EXPECT_FALSE(row->isOpen());
  EXPECT_EQ(row->shownFraction(), 0);

  column->revealSection(InspectorSection::color);
  EXPECT_EQ(unfolded(), full) << "from the stage";
}

// The choice step beside a sidebar of a Claude profile, with its mark, and two apps.
class EditorWindowScreenshot : public EditorWindowTest {};

TEST_F(EditorWindowScreenshot, TheChoiceStepBesideTheSidebar) {
  onboarding_.bundleIdentifier = "co.pellwick.Metrigon";
  onboarding_.shaders.emplace(ShaderViewServices{.clock = clock_, .motion = desktop_.motion()});
  QImage mark(30, 30, QImage::Format_ARGB32);
  mark.fill(Qt::transparent);
  QPainter painter(&mark);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::black);
  for (int ray = 0; ray < 6; ++ray) {
    painter.save();
    painter.translate(15, 15);
    painter.rotate(ray * 30);
    painter.drawRoundedRect(QRectF(-2, -13, 4, 26), 2, 2);
    painter.restore();
  }
  painter.end();
  model_.marks[Product::claude] = mark;
  model_.liveProfiles = {{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"}};
  model_.apps = {app("/Applications/Notes.app", "com.apple.Notes"),
                 app("/System/Applications/Mail.app", "com.apple.mail")};
  window().resize(1200, 760);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
  QTest::qWait(300);
  QDir().mkpath(KD_TEST_ARTIFACTS);
  EXPECT_TRUE(window().grab().save(KD_TEST_ARTIFACTS "/editor-choice.png"));
}

// The cards' samples are decoded once from the resources for the cards on show and let
// go with the last of them; under Reduce Motion the live strip stands on its first
// frames, and the custom card's icon wears its lights.
TEST(OnboardingCardTest, SamplesComeFromTheResourcesAndStandStillUnderReduceMotion) {
  EXPECT_EQ(OnboardingCard::recordFrames()->size(), 24U);
  EXPECT_EQ(OnboardingCard::usageFrames()->size(), 30U) << "every second frame of 60";
  EXPECT_TRUE(OnboardingCard::decodeFrames(":/Onboarding/absent.webp", false).empty());
  std::weak_ptr<const std::vector<QImage>> decoded;
  {
    const OnboardingCard shown("", true, [] { return false; });
    decoded = OnboardingCard::recordFrames();
    EXPECT_EQ(OnboardingCard::recordFrames(), decoded.lock()) << "one decoding for the cards on show";
  }
  EXPECT_TRUE(decoded.expired()) << "nothing shows them";
  const OnboardingCard still("", true, [] { return true; });
  const auto [record, usage] = still.liveSlots();
  EXPECT_EQ(record, OnboardingCard::recordFrames()->front());
  EXPECT_EQ(usage, OnboardingCard::usageFrames()->front());
  EXPECT_FALSE(still.lights());
  const OnboardingCard custom("", false, {});
  EXPECT_TRUE(custom.lights());
  EXPECT_FALSE(custom.gold()) << "without a clock to run on, the icon stays plain";
}

// The custom card's icon plays in gold under its lights on the clock handed in, and
// stands on the finish's still picture while motion is reduced.
TEST(OnboardingCardTest, TheCustomCardsIconPlaysInGoldUnlessMotionIsReduced) {
  platform::ManualClock clock;
  platform::StandInDesktop desktop(clock, [] { return std::nullopt; });
  const OnboardingSamples samples{.bundleIdentifier = "co.pellwick.Metrigon",
                                  .shaders = ShaderViewServices{.clock = clock, .motion = desktop.motion()}};
  for (const bool reduced : {true, false}) {
    platform::DesktopState state;
    state.reduceMotion = reduced;
    desktop.setState(state);
    OnboardingCard card(
        "", false, [reduced] { return reduced; }, samples);
    card.resize(card.sizeHint());
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    ASSERT_TRUE(card.gold());
    IconShaderView& gold = card.gold()->view();
    EXPECT_EQ(gold.scene().settings(),
              (IconShader{.effect = ShaderEffect::gold, .strength = 1, .motion = ShaderMotion::always}));
    EXPECT_EQ(card.gold()->geometry(), card.lights()->geometry()) << "the lights hang over the gold icon";
    clock.set(clock.mediaTime() + 0.5);
    gold.refresh(false, true);
    gold.finishPendingFrame();
    EXPECT_EQ(gold.framesDrawn(), reduced ? 0 : 1) << reduced;
    EXPECT_EQ(gold.image() == gold.scene().still(), reduced) << reduced;
  }
}

}  // namespace
}  // namespace kd
