// The program's own accessibility factories are asked about every object, the web
// engine's among them, whose classes carry no type information to check.
#include "artwork/controls/AccessibleGroup.h"
#include "decorations/views/AccessoryTile.h"
#include "decorations/views/HandleDot.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QSignalSpy>
#include <QWebEngineView>

namespace kd {
namespace {

TEST(AccessibilityFactories, LeaveTheWebEnginesObjectsAloneAndKnowTheirOwn) {
  // The web engine's sandbox refuses to run as root; only for this program.
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Each widget installs its factory when the first one is made.
  AccessoryTile tile(Accessory::eyes, {});
  HandleDot dot(20, "Dot", {});
  AccessibleGroup group("Group", nullptr);
  QWebEngineView view;
  QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
  view.setHtml("<p>A page</p>");
  view.resize(200, 100);
  view.show();
  ASSERT_TRUE(loaded.wait(20000));
  const QList<QObject*> engineObjects = view.findChildren<QObject*>();
  ASSERT_FALSE(engineObjects.isEmpty());
  for (QObject* object : engineObjects) QAccessible::queryAccessibleInterface(object);

  EXPECT_EQ(QAccessible::queryAccessibleInterface(&tile)->text(QAccessible::Value), "Off");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&dot)->text(QAccessible::Name), "Dot");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&group)->role(), QAccessible::Grouping);
}

}  // namespace
}  // namespace kd
