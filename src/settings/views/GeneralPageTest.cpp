/*
 * Drives a GeneralPage against a fake presence and an autostart entry whose file path lies in a
 * test folder. Every test builds its own Fixture, so no state passes between them. Switches are
 * found by the text they show, and after a click the checks look at the switch itself, at the
 * entry file or the fake's recorded calls, and at the alerts that the page's error callback
 * collected.
 */
#include "settings/views/GeneralPage.h"

#include "settings/views/FakePresence.h"
#include "testing/TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <filesystem>

namespace kd {
namespace {

using ::testing::ElementsAre;

// Matches the whole title exactly and returns the first hit among all descendants. A title that no
// switch carries records a test failure that names it and yields null.
QCheckBox* toggle(const QWidget& page, const QString& title) {
  for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
    if (box->text() == title) return box;
  }
  ADD_FAILURE() << "no switch " << title.toStdString();
  return nullptr;
}

// The order of the members matters. The folder must exist before the two paths made from it, and
// the entry needs both paths. The page comes last because it keeps a reference to login and its
// callback writes to alerts, so it is also destroyed first. The callback captures this, which ties
// the fixture to its address.
struct Fixture {
  kd::testing::TestFolder folder;
  std::string program = folder.writeProgram("build dir/kaleidrop", "#!/bin/sh\n");
  std::string entryFile = folder.file("config/autostart/kaleidrop.desktop");
  platform::AutostartEntry login{entryFile, program};
  kd::testing::FakePresence presence;
  std::vector<QString> alerts;
  GeneralPage page{presence, login, [this](const QString& text) { alerts.push_back(text); }};
};

TEST(GeneralPage, ShowsItsSwitchesAndExplanationsInOrder) {
  Fixture f;
  QStringList texts;
  // The search is recursive, so the expected list follows the order of the widget tree and not
  // positions on the screen.
  for (const QWidget* widget : f.page.findChildren<QWidget*>()) {
    if (const auto* box = qobject_cast<const QCheckBox*>(widget)) texts << box->text();
    const auto* label = qobject_cast<const QLabel*>(widget);
    // The page is never shown in this test, so isVisible() would be false for every label.
    // isVisibleTo asks whether the label would appear along with the page, which leaves out the
    // explicitly hidden ones.
    if (label != nullptr && label->isVisibleTo(&f.page)) texts << label->text();
  }
  EXPECT_EQ(texts, QStringList({
                       "Open Kaleidrop at login",
                       "Hide Kaleidrop from the Dock",
                       ("Closing the window keeps your icons running. Quitting Kaleidrop stops Live Icons and "
                        "releases customized Dock artwork."),
                       "Show Kaleidrop in the system tray",
                       "Show name next to icon",
                       "A system tray shows icons only, so Kaleidrop’s name can’t appear next to its icon.",
                       ("Hiding the Dock icon enables the tray icon. Removing the tray icon brings the Dock icon "
                        "back if needed."),
                       "If your system tray is crowded, keep Kaleidrop in the Dock.",
                   }));
}

// A desktop without a tray can neither show the item nor take the program out of the
// task bar: the page says so beside the switches and enables them once a tray runs.
TEST(GeneralPage, WithoutATrayItsSwitchesAreOffAndSayWhy) {
  Fixture f;
  f.presence.tray = false;
  f.page.show();
  const QStringList switches{"Hide Kaleidrop from the Dock", "Show Kaleidrop in the system tray"};
  for (const QString& title : switches) EXPECT_FALSE(toggle(f.page, title)->isEnabled()) << title.toStdString();
  QStringList notes;
  for (const QLabel* label : f.page.findChildren<QLabel*>()) {
    // Here isVisible() works because the page has been shown. Only the opening words are compared,
    // so the rest of a note may change freely.
    if (label->isVisible() && label->text().startsWith("No system tray")) notes << label->text();
  }
  EXPECT_EQ(notes.size(), 2);

  // The test only assigns the fake's value. Hiding and showing the page gives it a new showEvent
  // in which to read the tray state, so the test need not wait for a timer.
  f.presence.tray = true;
  f.page.hide();
  f.page.show();
  for (const QString& title : switches) EXPECT_TRUE(toggle(f.page, title)->isEnabled()) << title.toStdString();
  for (const QLabel* label : f.page.findChildren<QLabel*>())
    EXPECT_FALSE(label->isVisible() && label->text().startsWith("No system tray"));
}

TEST(GeneralPage, OpenAtLoginWritesAndRemovesTheAutostartEntry) {
  Fixture f;
  QCheckBox* login = toggle(f.page, "Open Kaleidrop at login");
  EXPECT_FALSE(login->isChecked());
  // click() runs the connected slots before it returns, so the file can be checked without an
  // event loop.
  login->click();
  EXPECT_TRUE(login->isChecked());
  EXPECT_TRUE(std::filesystem::exists(f.entryFile));
  login->click();
  EXPECT_FALSE(login->isChecked());
  EXPECT_FALSE(std::filesystem::exists(f.entryFile));
  EXPECT_TRUE(f.alerts.empty());
}

TEST(GeneralPage, AFailedLoginChangeAlertsAndLeavesTheSwitch) {
  Fixture f;
  // A plain file now stands where the entry's directory should be, so the entry cannot be written
  // below it.
  f.folder.write("config/autostart", "in the way");
  QCheckBox* login = toggle(f.page, "Open Kaleidrop at login");
  login->click();
  // The click itself had already checked the box, so the page must have set it back after the
  // failure.
  EXPECT_FALSE(login->isChecked());
  ASSERT_EQ(f.alerts.size(), 1u);
  EXPECT_THAT(f.alerts[0].toStdString(), ::testing::HasSubstr("autostart"));
  EXPECT_FALSE(std::filesystem::exists(f.entryFile));
}

// The tray icon cannot show text, so the name switch stays dimmed whatever the item does,
// keeping the stored choice.
TEST(GeneralPage, TheSwitchesFollowThePresenceRules) {
  Fixture f;
  f.presence.menu = false;
  f.presence.name = true;
  // A second page is built so that its constructor reads the values just set. Its error callback
  // is empty, which is fine as long as the login switch is left alone.
  GeneralPage page(f.presence, f.login, {});
  QCheckBox* item = toggle(page, "Show Kaleidrop in the system tray");
  QCheckBox* name = toggle(page, "Show name next to icon");
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(name->isEnabled());
  EXPECT_TRUE(name->isChecked());

  toggle(page, "Hide Kaleidrop from the Dock")->click();
  EXPECT_TRUE(toggle(page, "Hide Kaleidrop from the Dock")->isChecked());
  // Only the Dock switch was clicked: the item came on through the presence's rule, and the page
  // followed.
  EXPECT_TRUE(item->isChecked());
  EXPECT_FALSE(name->isEnabled());

  item->click();
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(name->isChecked());
  // Two clicks give two calls. The item coming on with the hidden Dock is not a separate request
  // from the page.
  EXPECT_THAT(f.presence.calls, ElementsAre("hide dock", "remove item"));
}

}  // namespace
}  // namespace kd
