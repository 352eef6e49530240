// The editor at the window's smallest size with names a user may give: every part keeps
// the width the window gives it.
#include "app/AllPanesHarness.h"
#include "artwork/controls/ElidedText.h"
#include "editor/EditorGeometry.h"
#include "editor/views/ActionBar.h"
#include "editor/views/SelectionColumn.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace kd {
namespace {

class EditorLayoutTest : public AllPanesHarness {};

// A hundred characters with spaces and without: nothing reaches past the window's right
// edge, the action bar's buttons stand side by side with only "Open …" shortened, and the
// shortened names keep the whole for their tooltip.
TEST_F(EditorLayoutTest, AHundredCharacterNameKeepsTheWindowsLayoutAtItsSmallestSize) {
  const std::string names[] = {
      "Northwind Trading Company Inventory Management and Customer Relationship Suite Professional Editions",
      "NorthwindTradingCompanyInventoryManagementAndCustomerRelationshipSuiteProfessionalEditionUltimate123"};
  start();
  for (std::size_t i = 0; i < std::size(names); ++i) {
    ASSERT_EQ(names[i].size(), 100U);
    model_->addLocalApp(url(bundle("Applications/" + names[i] + ".app", "com.example.app" + std::to_string(i))), false);
  }
  EditorWindow& window = openEditorWithColumn();
  window.resize(1, 1);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const LocalApp& app : model_->localApps()) {
    const QString name = QString::fromStdString(app.name());
    SCOPED_TRACE(name.toStdString());
    model_->selectLocal(app);
    // A tint brings "Reset artwork" into the bar.
    Style tinted = model_->style();
    tinted.setCurrentTreatment({.mode = ArtworkColorMode::tint});
    inspector_->setStyle(tinted);
    QApplication::processEvents();
    ASSERT_LE(window.width(), kEditorMinimumContent.width());

    for (const QWidget* widget : window.findChildren<QWidget*>()) {
      if (!widget->isVisible() || widget->isWindow()) continue;
      const QRect placed(widget->mapTo(&window, QPoint(0, 0)), widget->size());
      EXPECT_LE(placed.right(), window.rect().right())
          << widget->metaObject()->className() << " " << widget->objectName().toStdString() << " "
          << widget->accessibleName().toStdString();
    }

    const auto* title = window.selectionColumn().findChild<ElidedLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), name);
    EXPECT_NE(title->shownText(), name);

    const auto* bar = window.findChild<ActionBar*>();
    ASSERT_NE(bar, nullptr);
    const QStringList expected{"Restore Original Icon", "Reset artwork", "Remove Icon", "Export PNG…", "Open " + name};
    EXPECT_EQ(bar->titles(), expected);
    QList<QPushButton*> buttons;
    for (const QString& text : expected) buttons << bar->button(text);
    ASSERT_FALSE(buttons.contains(nullptr));
    for (qsizetype i = 0; i < buttons.size(); ++i) {
      const QPushButton* button = buttons[i];
      EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
      EXPECT_TRUE(bar->rect().contains(button->geometry())) << button->text().toStdString();
      if (i + 1 < buttons.size()) {
        EXPECT_LT(button->geometry().right(), buttons[i + 1]->geometry().left());
        EXPECT_GE(button->width(), button->sizeHint().width()) << "shown whole";
      }
    }
    const auto* open = qobject_cast<const ElidedButton*>(buttons.back());
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->shownText().startsWith("Open Northwind"));
    EXPECT_TRUE(open->shownText().endsWith(QString::fromUtf8("…")));
  }
}

}  // namespace
}  // namespace kd
