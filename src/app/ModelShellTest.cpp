// The shell over the real store: the editor's status line, the menu-bar menu's lists
// and usage, and a termination signal that arrives while an edit waits to be saved.
#include "app/App.h"
#include "app/BundleInfo.h"
#include "app/MenuBarMenu.h"
#include "app/ModelEditor.h"
#include "app/ModelShell.h"
#include "app/TerminationSignals.h"
#include "editor/views/AddFlow.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/SelectionColumn.h"
#include "editor/views/Sidebar.h"
#include "editor/views/SidebarRow.h"
#include "live/ai/store/AiStore.h"
#include "model/ModelHarness.h"

#include <QApplication>
#include <QTimer>

#include <csignal>

namespace kd {
namespace {

// Finds the first action whose text equals the title exactly, spacing included, or gives null. It
// doesn't descend into submenus, so those are searched through their own menu.
QAction* item(const QMenu& menu, const QString& title) {
  for (QAction* action : menu.actions()) {
    if (action->text() == title) return action;
  }
  return nullptr;
}

using ModelShellTest = ModelHarness;

TEST_F(ModelShellTest, TheEditorShowsTheStoresStatusLine) {
  // Written before the store is made, because meeting a file it can't parse at its start is what
  // gives it a note to show.
  write("Metrigon/live-icons.json", "not json");
  const auto model = makeModel();
  ASSERT_FALSE(model->note().empty());
  ModelShell shell(*model);
  ModelEditor editorModel(*model, noRenderers(), dockRendering);
  const platform::AutostartEntry login(folder.file("autostart/kaleidrop.desktop"), folder.file("kaleidrop"));
  App app(shell, editorModel, defaults, readBundleInfo(), login, standIn.system.desktop, false);
  app.launch();
  auto* editor = qobject_cast<EditorWindow*>(app.scenes().window("editor"));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->statusLine().toStdString(), model->note());
  // The open editor has to follow this change by itself; nothing reopens or refreshes it before
  // the next check.
  model->clearNote();
  EXPECT_EQ(editor->statusLine(), "");
}

TEST_F(ModelShellTest, TheMenuShowsTheStoresAppsAndUsageAndSelectsInIt) {
  const LiveProfile chat{.id = QUuid::createUuid(), .product = Product::chat, .name = "ChatGPT"};
  const LiveProfile claude{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"};
  // Both profiles are in the data folder before makeModel(), so the store starts with them.
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{chat, claude})));
  const auto model = makeModel();
  model->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  model->ai().disconnectUsage(chat);
  dashboards.signOuts.at(0)();
  model->ai().connectUsage(claude);
  // Answers Claude's connect request with 40 percent and a reset one day ahead. The id is the
  // profile's UUID without braces and in upper case.
  dashboards.completions.at(0)(Reading{.id = claude.id.toString(QUuid::WithoutBraces).toUpper().toStdString(),
                                       .percent = 40,
                                       .reset = QDateTime::currentDateTimeUtc().addDays(1)});

  ModelShell shell(*model);
  // The callback accepts any activation policy, so the test needs no real desktop to apply it.
  AppPresence presence(defaults, [](ActivationPolicy) { return true; });
  MenuBarMenu menu(shell, presence);
  ASSERT_NE(item(menu, "ChatGPT   Connect account…"), nullptr);
  ASSERT_NE(item(menu, "Claude   40% used"), nullptr);
  item(menu, "Claude   40% used")->trigger();
  EXPECT_EQ(model->selectedProfile(), claude.id);
  QAction* edit = item(menu, "Edit Configured Icon (1)");
  ASSERT_NE(edit, nullptr);
  item(*edit->menu(), "Editor")->trigger();
  // The store keeps one selection for both kinds, so selectedProfile() now holds the local app's
  // id in place of Claude's.
  EXPECT_EQ(model->selectedProfile(), model->localApps()[0].id);
}

// The signal takes the program's one quit path; the store's own flush at the end of
// the event loop writes the waiting edit, once.
TEST_F(ModelShellTest, ATerminationSignalWhileAnEditWaitsWritesTheEdit) {
  pauseScale = 1000;  // the edit waits far longer than the test runs
  const auto model = makeModel();
  model->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  ModelShell shell(*model);
  ModelEditor editorModel(*model, noRenderers(), dockRendering);
  const platform::AutostartEntry login(folder.file("autostart/kaleidrop.desktop"), folder.file("kaleidrop"));
  App app(shell, editorModel, defaults, readBundleInfo(), login, standIn.system.desktop, false);
  TerminationSignals termination;
  QObject::connect(&termination, &TerminationSignals::received, &app, &App::quit);
  app.launch();

  Style style = model->style();
  style.hue = 90;
  model->setStyle(style);
  const QUuid id = model->localApps()[0].id;
  // Proves the edit is still waiting: the store reports it pending and the file has no hue yet.
  // Otherwise a write made before the signal could pass for the one made on quitting.
  ASSERT_TRUE(model->savePending(id));
  ASSERT_EQ(saved()[0].style.hue, std::nullopt);
  // Counted just before the loop starts, so that the comparison after it covers only saves made
  // while running and quitting.
  const int saves = rewards.saves;

  // Ends the loop after ten seconds if the signal doesn't. That exit also returns 0, so the flag
  // is what tells it from the expected one.
  bool timedOut = false;
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [&] {
    timedOut = true;
    QCoreApplication::quit();
  });
  bound.start(10000);
  // A zero timer fires only once exec() is running, so the signal can't arrive before there is a
  // loop to end.
  QTimer::singleShot(0, &app, [] { std::raise(SIGTERM); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(saved()[0].style.hue, 90);
  EXPECT_EQ(rewards.saves, saves + 1);
  EXPECT_FALSE(model->savePending(id));
}

// The editor over the real store: an app added through the open panel is written,
// selected and titled; the search narrows the list; removing the last app writes the
// file, brings back the add flow and takes the sidebar away.
TEST_F(ModelShellTest, TheEditorAddsSearchesAndRemovesAppsInTheStore) {
  const std::string editorApp = bundle("Applications/Editor.app", "com.example.Editor");
  const std::string notesApp = bundle("Applications/Notes.app", "com.example.Notes");
  const auto model = makeModel();
  ModelEditor editorModel(*model, noRenderers(), dockRendering);
  EditorWindow window(editorModel, defaults);
  window.resize(1200, 700);
  window.show();
  EXPECT_FALSE(window.showsSidebar());

  // Notes goes in first, so Editor must end up second in the file and be the one selected.
  for (const std::string& chosen : {notesApp, editorApp}) {
    // The answer has to be in place before the click that opens the panel.
    standIn.filePanels.answer({chosen});
    window.addFlow().clickCard(false);
  }
  ASSERT_EQ(saved().size(), 2u);
  EXPECT_EQ(model->selectedProfile(), saved().at(1).id);
  EXPECT_TRUE(window.showsSidebar());
  EXPECT_EQ(window.sidebar().rowNames(), (QStringList{"Notes", "Editor"}));
  EXPECT_TRUE(window.sidebar().row("Editor")->selected());
  EXPECT_EQ(window.selectionColumn().title(), "Editor");
  EXPECT_FALSE(window.addFlow().isVisible());

  // Ignoring case, this text occurs in com.example.Notes but not in com.example.Editor, nor in
  // either name, so the search has to look beyond the names shown.
  window.sidebar().setSearch("example.no");
  EXPECT_EQ(window.sidebar().rowNames(), QStringList{"Notes"});
  // Clears the search so that Editor's row is back in the list for the removal below.
  window.sidebar().setSearch({});

  window.sidebar().triggerMenu(*window.sidebar().row("Editor"), "Remove from Kaleidrop");
  ASSERT_EQ(saved().size(), 1u);
  EXPECT_EQ(saved().at(0).name(), "Notes");
  window.sidebar().triggerMenu(*window.sidebar().row("Notes"), "Remove from Kaleidrop");
  EXPECT_TRUE(saved().empty());
  EXPECT_EQ(model->selectedProfile(), std::nullopt);
  EXPECT_TRUE(window.addFlow().isVisible());
  EXPECT_FALSE(window.showsSidebar());
}

}  // namespace
}  // namespace kd
