// Saved looks end to end: the inspector column with its looks controls and the sheet
// over the real store on a temporary data folder, driven through their widgets, with
// what each step leaves in the three files. A picture of the inspector, the preview,
// the applied results and the undone results is kept.
#include "app/LookSheetProbe.h"
#include "app/ModelInspector.h"
#include "app/ModelLooks.h"
#include "editor/ArtworkImport.h"
#include "editor/views/InspectorColumn.h"
#include "looks/store/LooksFixture.h"
#include "looks/store/LooksStore.h"
#include "looks/views/LookSheets.h"
#include "looks/views/LooksMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <boost/json.hpp>

namespace kd {
namespace {

// Adds to the looks fixture what both tests share: apps with drawn icons, the data files read as
// JSON, pictures kept for looking at and boxes ticked by name. The probe is a base class so that
// its static helpers can be called without a prefix.
class LooksScreenshot : public LooksFixture, public LookSheetProbe {
 protected:
  // A configured app with readable artwork of `color`, whose bundle shows the same
  // picture as its own icon.
  LocalApp painted(const std::string& name, QColor color) const {
    LocalApp record = app(name);
    QImage image(128, 128, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before drawing; what lies outside the
    // rounded square stays transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    // Centred: 12 + 104 + 12 makes the full 128, as 40 + 48 + 40 does for the white circle below.
    painter.drawRoundedRect(QRectF(12, 12, 104, 104), 24, 24);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(40, 40, 48, 48));
    // The painter must let go of the image before its pixels are encoded.
    painter.end();
    record.style.customIcon = pngData(image);
    write("Applications/" + name + ".app/Contents/Resources/AppIcon.png", pngData(image));
    return record;
  }

  // Reads the disk at each call, so two calls around a step show what that step wrote. Text that
  // is not valid JSON throws and so fails the test.
  boost::json::value file(const std::string& name) const { return boost::json::parse(read(data(name))); }
  template <class T>
  static boost::json::value json(const T& value) {
    // Encoded and parsed again, so that comparisons are between values: neither spacing nor the
    // order of an object's members counts.
    return boost::json::parse(encodeJsonText(value));
  }

  static void keep(QWidget& shown, const QString& name) {
    // Lets pending layout and state changes take effect before the picture is taken.
    QApplication::processEvents();
    QDir().mkpath(KD_TEST_ARTIFACTS);
    shown.grab().save(QStringLiteral(KD_TEST_ARTIFACTS "/looks-") + name + ".png");
  }

  // Finds a box by its whole visible text, so it does not suit names the sheet shortens. A click
  // toggles, so a second call for the same name would clear the box again.
  static void tick(const QWidget& sheet, const QString& name) {
    for (QCheckBox* box : sheet.findChildren<QCheckBox*>()) {
      if (box->text() == name) {
        box->click();
        QApplication::processEvents();
        // Leaves at once after the click: handling its events may change the sheet's children, and
        // the rest of the list could then hold stale pointers.
        return;
      }
    }
    ADD_FAILURE() << "no box " << name.toStdString();
  }
};

TEST_F(LooksScreenshot, SavingPreviewingApplyingAndUndoingALook) {
  LocalApp editor = painted("Editor", QColor(40, 90, 200));
  editor.style.setCurrentTreatment({.mode = ArtworkColorMode::inks, .dark = ink(0.1), .light = ink(0.95)});
  // Still motion is set here so that the "Automatic" expected below proves that the look does not
  // take over the source's motion.
  editor.style.iconShader = IconShader{.effect = ShaderEffect::chrome, .strength = 0.8, .motion = ShaderMotion::still};
  const LocalApp paint = painted("Paint", QColor(220, 90, 40));
  const LocalApp notes = painted("Notes", QColor(60, 170, 90));
  // The order matters: the first app is the one selected as the look's source, and the saved lists
  // are compared in this order.
  configure({editor, paint, notes});
  const auto model = makeModel();
  model->selectLocal(model->localApps().front());

  ModelLooks looks(*model);
  ModelInspector inspector(*model, renderers, originals, launcher);
  ArtworkImport import(inspector, standIn.filePanels);
  LookSheets sheets(looks, defaults, standIn.filePanels);
  InspectorPanes panes;
  LooksMenu* controls = nullptr;
  // The column calls this to build its looks controls; the test keeps the pointer it needs for
  // clicking, while the widget belongs to its parent.
  panes.looks = [&](QWidget* parent) -> QWidget* {
    // The window is looked up when a route is opened, not when the controls are built.
    controls = new LooksMenu(
        looks, [&sheets, parent](const LookSheetRoute& route) { sheets.open(route, parent->window()); }, parent);
    return controls;
  };
  // Declared after the model, looks and sheets it uses, so it is destroyed before them.
  InspectorColumn window(inspector, inspector, import, panes);
  window.resize(520, 640);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(controls);
  EXPECT_TRUE(controls->isVisibleTo(&window));
  controls->saveButton()->click();
  ASSERT_TRUE(sheets.shown());
  LookSheet& sheet = *sheets.shown();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  sheet.findChild<QLineEdit*>()->setText("Dusk");
  click(sheet, "Save & Preview…");
  // The preview exists only if saving gave a look, so the test stops here rather than search for
  // boxes that are not there.
  ASSERT_TRUE(sheet.look());
  tick(sheet, "Paint");
  tick(sheet, "Notes");
  EXPECT_EQ(accessibleNames(sheet), (QStringList{"Source icon", "Paint", "Notes"}));
  keep(sheet, "preview");

  // The look: the inks and the finish, with automatic motion and no colours of its own.
  const boost::json::object look = file("looks.json").as_array().at(0).as_object();
  EXPECT_EQ(look.at("name"), "Dusk");
  EXPECT_EQ(look.at("treatment").at("mode"), "Two Inks");
  EXPECT_EQ(look.at("treatment").at("replacements"), boost::json::array());
  EXPECT_EQ(look.at("treatment").at("dark"), json(ink(0.1)));
  EXPECT_EQ(look.at("shader").at("effect"), "Chrome");
  EXPECT_EQ(look.at("shader").at("motion"), "Automatic");
  EXPECT_EQ(look.at("keepsTargetColors"), false);
  // The key itself must be absent, not present with a null.
  EXPECT_FALSE(look.contains("tint"));
  EXPECT_FALSE(look.contains("dressUp"));
  // The look as the store holds it is the measure for the batch file and the applied records
  // below.
  const SavedLook saved = model->looks().savedLooks().at(0);

  // The title counts the ticked apps, so finding this button also shows that both ticks were taken
  // in.
  click(sheet, "Apply to 2 Apps");
  ASSERT_TRUE(sheet.result());
  EXPECT_TRUE(shows(sheet, "Applied"));
  keep(sheet, "applied");
  const boost::json::object recorded = file("overlay-look-batch.json").as_object();
  EXPECT_EQ(recorded.at("look"), json(saved));
  EXPECT_EQ(recorded.at("undoStarted"), false);
  EXPECT_EQ(recorded.at("appearance"), "Light");
  const boost::json::array& items = recorded.at("items").as_array();
  ASSERT_EQ(items.size(), 2u);
  for (std::size_t index = 0; index < 2; ++index) {
    const LocalApp& target = index == 0 ? paint : notes;
    // Target and previous are both the record from before the look, since "paint" and "notes" are
    // never changed here; the changed records are looked for in the app list instead.
    EXPECT_EQ(items[index].at("target"), json(target));
    EXPECT_EQ(items[index].at("previous"), json(target));
    EXPECT_EQ(items[index].at("outcome"), "Applied");
    EXPECT_EQ(items[index].at("needsPermission"), false);
    EXPECT_FALSE(items[index].as_object().contains("detail"));
  }
  const boost::json::array list = file("local-apps.json").as_array();
  // The source stays first and unchanged; only the two targets carry the look.
  EXPECT_EQ(list, json(std::vector{editor, applied(paint, saved), applied(notes, saved)}).as_array());
  // Each keeps its own colours and artwork under the look's inks and finish.
  EXPECT_EQ(list[1].at("style").at("treatment").at("mode"), "Two Inks");
  // The look's own list of replacements is empty, yet it must not wipe the target's.
  EXPECT_EQ(list[1].at("style").at("treatment").at("replacements"), json(paint.style.treatment->replacements));
  EXPECT_EQ(list[1].at("style").at("customIcon"), json(paint.style).at("customIcon"));
  EXPECT_EQ(list[1].at("style").at("iconShader").at("motion"), "Automatic");

  click(sheet, "Undo Look");
  EXPECT_TRUE(shows(sheet, "Restored"));
  keep(sheet, "undone");
  const boost::json::object undone = file("overlay-look-batch.json").as_object();
  // Undoing keeps the batch on disk and marks it, rather than removing the file.
  EXPECT_EQ(undone.at("undoStarted"), true);
  for (const boost::json::value& item : undone.at("items").as_array()) EXPECT_EQ(item.at("outcome"), "Restored");
  // The whole list is compared, so a field left over from the look in any record would fail the
  // test.
  EXPECT_EQ(file("local-apps.json"), json(std::vector{editor, paint, notes}));
  EXPECT_EQ(defaults.get(kOpenLookResultID), lookResultID(sheet.result()->id));

  click(sheet, "Close");
  EXPECT_EQ(defaults.get(kOpenLookResultID), "");
  // Back in the inspector, the "Looks" menu now offers the saved look and the last batch.
  EXPECT_TRUE(controls->menuButton()->isVisibleTo(&window));
  keep(window, "inspector");
}

// Names of a hundred characters, with spaces and without, keep the sheet's columns: each
// ends in an ellipsis where it shows, whole in its tooltip and for assistive tools.
TEST_F(LooksScreenshot, LongNamesKeepTheSheetsColumns) {
  // The first name has spaces where a line could break; the second offers none, so it alone would
  // force a column wider.
  const QString names[] = {
      "Northwind Trading Company Inventory Management and Customer Relationship Suite Professional Editions",
      "NorthwindTradingCompanyInventoryManagementAndCustomerRelationshipSuiteProfessionalEditionUltimate123"};
  LocalApp editor = painted("Editor", QColor(40, 90, 200));
  editor.style.setCurrentTreatment({.mode = ArtworkColorMode::inks, .dark = ink(0.1), .light = ink(0.95)});
  configure({editor, painted(names[0].toStdString(), Qt::red), painted(names[1].toStdString(), Qt::green)});
  const auto model = makeModel();
  model->selectLocal(model->localApps().front());
  ModelLooks looks(*model);
  LookSheets sheets(looks, defaults, standIn.filePanels);
  QWidget parent;
  // No inspector column is needed here: the sheet is opened directly, over a parent that is never
  // shown.
  sheets.open(LookSheetRoute{}, &parent);
  ASSERT_TRUE(sheets.shown());
  LookSheet& sheet = *sheets.shown();
  sheet.findChild<QLineEdit*>()->setText("Dusk");
  click(sheet, "Save & Preview…");
  ASSERT_TRUE(sheet.look());
  // Taken before any box is ticked, so the check after the loop covers both ticks.
  const int width = sheet.width();
  for (const QString& name : names) {
    QCheckBox* box = nullptr;
    for (QCheckBox* each : sheet.findChildren<QCheckBox*>()) {
      // Matched by accessible name because the visible text is cut short. The boxes are searched
      // anew for each name, so no pointer is kept across the events handled after a click.
      if (each->accessibleName() == name) box = each;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toolTip(), name);
    EXPECT_LT(box->text().size(), name.size());
    EXPECT_LE(box->sizeHint().width(), 170) << "its column";
    box->click();
    QApplication::processEvents();
  }
  EXPECT_EQ(sheet.width(), width);
  keep(sheet, "long-names");

  click(sheet, "Apply to 2 Apps");
  ASSERT_TRUE(sheet.result());
  for (const QString& name : names) {
    QLabel* shown = nullptr;
    for (QLabel* label : sheet.findChildren<QLabel*>()) {
      // Unlike the boxes, these labels keep the whole name as their text, so the checks below are
      // on the room they take.
      if (label->text() == name) shown = label;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_LE(shown->minimumSizeHint().width(), shown->parentWidget()->width());
    // A widget's geometry is in its parent's coordinates, as is the parent's own rect, so the two
    // compare directly.
    EXPECT_TRUE(shown->parentWidget()->rect().contains(shown->geometry()));
  }
}

}  // namespace
}  // namespace kd
