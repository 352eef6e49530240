// What the program's windows say on Linux: no text names a place or program of another
// system that this desktop lacks. The names of finishes and of outside services keep
// their words, as does anything the desktop really has (a dock, a system tray).
#include "app/AllPanesHarness.h"
#include "app/ModelInspector.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/InspectorRow.h"
#include "editor/views/Sidebar.h"
#include "editor/views/SidebarRow.h"
#include "settings/views/SettingsPage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>

namespace kd {
namespace {

// Names that hold such a word and stay: a finish, an online icon collection.
const QStringList kKeptNames{"Classic Mac", "macOSicons"};

// The words of the other system: its name, its machines, its switcher's keys, its menu bar.
bool namesAnotherSystem(QString text) {
  for (const QString& name : kKeptNames) text.remove(name);
  static const QRegularExpression words(R"(\b(macOS|Mac|MacBook)\b|Command-Tab|⌘)");
  static const QRegularExpression menuBar("menu bar", QRegularExpression::CaseInsensitiveOption);
  return words.match(text).hasMatch() || menuBar.match(text).hasMatch();
}

// The texts a user may read in `root` and the windows and menus it holds: titles, labels,
// buttons, tips, placeholders, pop-up entries, tabs and menu entries, hidden ones too,
// since another state of the window shows them.
QStringList readableTexts(const QWidget& root) {
  QStringList texts;
  QList<const QWidget*> widgets{&root};
  for (const QWidget* child : root.findChildren<const QWidget*>()) widgets << child;
  for (const QWidget* widget : widgets) {
    texts << widget->windowTitle() << widget->toolTip() << widget->accessibleDescription();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) texts << button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget)) texts << field->placeholderText();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) texts << group->title();
    if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
      for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    }
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i) << tabs->tabToolTip(i);
    }
    for (const QAction* action : widget->actions()) texts << action->text() << action->toolTip();
  }
  texts.removeAll(QString());
  return texts;
}

class LinuxWording : public AllPanesHarness {
 protected:
  // Every section the selection offers, opened.
  static void openEveryRow(InspectorColumn& column) {
    for (InspectorRow* row : column.shownRows()) {
      if (!row->isOpen()) row->header()->click();
    }
  }
};

// Each window is also kept as a picture at its default size and at the smallest it allows,
// to be looked at for clipped texts.
TEST_F(LinuxWording, NoWindowNamesAnotherSystemsPlaces) {
  startWithClaudeAccount();
  model_->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  model_->addLocalApp(url(bundle("Applications/Google Chrome.app", "com.google.Chrome")), false);
  model_->addLocalApp(url(bundle("Applications/Spotify.app", "com.spotify.client")), true);
  EditorWindow& editor = openEditorWithColumn();
  ASSERT_NE(column_, nullptr);

  const auto editorWith = [&](const QString& item) {
    return [&, item]() -> QWidget* {
      SidebarRow* row = editor.sidebar().row(item);
      EXPECT_NE(row, nullptr) << item.toStdString();
      if (row) QTest::mouseClick(row, Qt::LeftButton);
      openEveryRow(*column_);
      return &editor;
    };
  };
  const auto settings = [&](SettingsPage page) {
    return [&, page] {
      app_->openSettings(page);
      return app_->scenes().window("settings");
    };
  };
  const struct Window {
    const char* name;
    std::function<QWidget*()> open;
  } windows[] = {
      {"editor-custom-icon", editorWith("Editor")},
      {"editor-ai-account", editorWith("Claude")},
      {"editor-chrome", editorWith("Google Chrome")},
      {"editor-music-player", editorWith("Spotify")},
      {"tray-menu", [&]() -> QWidget* { return &app_->menuBarItem().menu(); }},
      {"settings-general", settings(SettingsPage::general)},
      {"settings-app-icons", settings(SettingsPage::appIcons)},
      {"settings-permissions", settings(SettingsPage::permissions)},
      {"settings-updates", settings(SettingsPage::updates)},
      {"settings-about", settings(SettingsPage::about)},
      {"share-card", [&] { return app_->scenes().open("share-card"); }},
  };
  QDir().mkpath(KD_TEST_ARTIFACTS);
  for (const Window& window : windows) {
    SCOPED_TRACE(window.name);
    QWidget* shown = window.open();
    ASSERT_NE(shown, nullptr);
    const QStringList texts = readableTexts(*shown);
    EXPECT_FALSE(texts.isEmpty());
    for (const QString& text : texts) EXPECT_FALSE(namesAnotherSystem(text)) << text.toStdString();
    if (!shown->isWindow() || qobject_cast<QMenu*>(shown)) continue;
    const QSize size = shown->size();
    for (const auto& [suffix, at] : {std::pair{"", size}, std::pair{"-smallest", QSize(1, 1)}}) {
      shown->resize(at);
      QCoreApplication::processEvents();
      shown->grab().save(QStringLiteral(KD_TEST_ARTIFACTS "/windows-") + window.name + suffix + ".png");
    }
    shown->resize(size);
  }
}

}  // namespace
}  // namespace kd
