/*
 * Opens the settings window on a fixture's own services and checks its sidebar, headings, sizes
 * and pages. Tests change the page in two ways, by a click on a sidebar row or by setPage() on the
 * fixture's updates object, and read the result back from the window. The chosen page is kept in
 * that object and the icon style in the defaults, both of which outlive a window, so a test can
 * close one window and open another on the same state. The screenshot test also writes a picture
 * of each page to the artifacts folder.
 */
#include "settings/views/VelmoraSettings.h"

#include "platform/ParsePlist.h"
#include "platform/StandInDesktop.h"
#include "platform/UserDefaults.h"
#include "settings/AppIconDefaults.h"
#include "settings/AppIconRewards.h"
#include "settings/VelmoraIcon.h"
#include "settings/views/AppIconPicker.h"
#include "settings/views/FakePresence.h"
#include "settings/views/FlatAppIconPictures.h"
#include "settings/views/SettingsSidebarRow.h"
#include "settings/views/VelmoraIconPreview.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

namespace kd {
namespace {

// The information bundled with the program, so the About page shows real values.
platform::PlistDictionary bundledInfo() {
  // The path lies in Qt's compiled-in resources. If it cannot be opened, the result is an empty
  // dictionary, not a failed test.
  QFile file(":/app/Info.plist");
  if (!file.open(QIODevice::ReadOnly)) return {};
  std::optional<platform::PlistValue> root = platform::parsePlist(file.readAll());
  // The pointer looks inside `root`, so the dictionary is copied out before `root` ends. A failed
  // parse, or a root of another kind, gives an empty dictionary.
  auto* dictionary = root ? std::get_if<platform::PlistDictionary>(&root->value) : nullptr;
  return dictionary ? *dictionary : platform::PlistDictionary{};
}

// The program's own icon with an empty Dock refresh, so picking a style in a test starts no work
// there.
class StillIcon : public VelmoraIcon {
 public:
  void refreshDockAnimation() override {}
};

// The pages as the program makes them, the App Icons page and the About page's icon
// included.
struct SettingsWindowFixture {
  // Members are built in this order and destroyed in reverse: the folder comes before the paths
  // taken from it, the clock before the desktop, and the defaults before the rewards that use
  // them.
  kd::testing::TestFolder folder;
  platform::AutostartEntry login{folder.file("autostart/kaleidrop.desktop"), folder.file("kaleidrop")};
  kd::testing::FakePresence presence;
  AppUpdates updates;
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::nullopt; }};
  UserDefaults defaults{folder.file("defaults.json")};
  AppIconRewards rewards{defaults};
  kd::testing::FlatAppIconPictures pictures;
  StillIcon ownIcon;
  // Each call builds a new window on the same services. The page makers capture the fixture, so a
  // window has to be destroyed before it.
  std::unique_ptr<VelmoraSettings> open() {
    // The makers below copy this local, because they can run after open() has returned.
    const AppIconPreviewServices previews{pictures, desktop.motion(), clock};
    return std::make_unique<VelmoraSettings>(
        SettingsServices{updates,
                         presence,
                         login,
                         {},
                         platform::desktopServices(desktop),
                         false,
                         [] {},
                         bundledInfo(),
                         [this, previews] { return new VelmoraIconPreview(previews, defaults, rewards, 80, true); },
                         [this, previews] {
                           return new AppIconPicker({defaults, rewards, ownIcon, previews});
                         }});
  }
};

TEST(VelmoraSettings, TheSidebarListsTheFivePagesInOrder) {
  SettingsWindowFixture f;
  const auto window = f.open();
  window->show();
  QStringList titles;
  for (const SettingsSidebarRow* row : window->rows()) {
    titles << row->text();
    EXPECT_EQ(row->height(), 38);
    // Nothing has chosen a page yet, so General is the one row expected to be checked.
    EXPECT_EQ(row->isChecked(), row->page() == SettingsPage::general) << row->text().toStdString();
  }
  EXPECT_EQ(titles, QStringList({"General", "App Icons", "Permissions", "Updates", "About"}));
  EXPECT_EQ(window->findChild<QWidget*>("sidebar")->width(), VelmoraSettings::kSidebarWidth);
}

TEST(VelmoraSettings, EachPageSetsTheHeadingAndTheWindowSizeAtOnce) {
  SettingsWindowFixture f;
  const auto window = f.open();
  window->show();
  // The window starts on General, so General comes last and each click really changes the page.
  const struct {
    SettingsPage page;
    const char* heading;
    QSize size;
  } cases[] = {
      {SettingsPage::appIcons, "App Icons", {800, 650}}, {SettingsPage::permissions, "Permissions", {610, 420}},
      {SettingsPage::updates, "Updates", {610, 420}},    {SettingsPage::about, "About", {610, 420}},
      {SettingsPage::general, "General", {610, 420}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    // The page's enum value serves as the row index, so the rows must stay in the order of
    // SettingsPage.
    QTest::mouseClick(window->rows()[static_cast<std::size_t>(c.page)], Qt::LeftButton);
    EXPECT_EQ(f.updates.page(), c.page);
    EXPECT_EQ(window->heading(), c.heading);
    // Read straight after the click, with no wait for events; a resize spread over time would fail
    // here.
    EXPECT_EQ(window->size(), c.size);
    EXPECT_TRUE(window->rows()[static_cast<std::size_t>(c.page)]->isChecked());
  }
}

// The About page wears the style the user chose, live: a style picked on App Icons, or a
// choice of a locked reward (clear glass), shows there at once.
TEST(VelmoraSettings, AboutShowsTheChosenStyleAsItIsPicked) {
  SettingsWindowFixture f;
  // Set before the window exists, so it opens on About and the icon is found in its first page.
  f.updates.setPage(SettingsPage::about);
  const auto window = f.open();
  window->show();
  // The pointer is still used after the switch to App Icons, so the About page must stay alive
  // while another page shows.
  auto* icon = window->currentPage()->findChild<VelmoraIconPreview*>();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->size(), QSize(80, 80));
  EXPECT_EQ(icon->style(), AppIconStyle::animated);
  EXPECT_TRUE(icon->animating());

  f.updates.setPage(SettingsPage::appIcons);
  auto* picker = dynamic_cast<AppIconPicker*>(window->currentPage());
  ASSERT_NE(picker, nullptr);
  picker->pick(AppIconStyle::ink);
  EXPECT_EQ(icon->style(), AppIconStyle::ink);
  EXPECT_EQ(icon->picture(), f.pictures.image(AppIconStyle::ink));
  // Written past the picker, straight to the defaults: the preview has to follow the stored key,
  // whose text "prism" reads as glass.
  f.defaults.set(kAppIconStyleKey, std::string("prism"));
  EXPECT_EQ(icon->style(), AppIconStyle::glass);
}

TEST(VelmoraSettings, AReopenedWindowShowsThePageLastChosen) {
  SettingsWindowFixture f;
  f.updates.setPage(SettingsPage::appIcons);
  auto window = f.open();
  EXPECT_EQ(window->size(), QSize(800, 650));
  QTest::mouseClick(window->rows()[2], Qt::LeftButton);
  // The first window is gone before the second is made, so the page can only come from the
  // fixture's updates object.
  window.reset();
  window = f.open();
  EXPECT_EQ(window->heading(), "Permissions");
  EXPECT_EQ(window->size(), QSize(610, 420));
}

// Kept as settings-<page>.png beside the other artifacts, for a person to look at.
TEST(VelmoraSettingsScreenshot, EachPage) {
  SettingsWindowFixture f;
  platform::DesktopState state;
  state.applications.push_back(
      {.application = {.pid = 31, .bundleIdentifier = "com.google.Chrome", .localizedName = "Google Chrome"}});
  f.desktop.setState(state);
  const auto window = f.open();
  window->show();
  ASSERT_TRUE(QDir().mkpath(KD_TEST_ARTIFACTS));
  for (const SettingsPage page : allCases<SettingsPage>()) {
    f.updates.setPage(page);
    const QImage shot = window->grab().toImage();
    // The grab is in device pixels: at a ratio of 2 a 610 by 420 window gives 1220 by 840, which
    // the division brings back.
    EXPECT_EQ(shot.size() / shot.devicePixelRatio(), window->size());
    // Lower case with hyphens for spaces, so a raw value "App Icons" would give
    // settings-app-icons.png.
    EXPECT_TRUE(shot.save(QString(KD_TEST_ARTIFACTS) + "/settings-" +
                          QString::fromUtf8(rawValue(page)).toLower().replace(' ', '-') + ".png"));
  }
}

}  // namespace
}  // namespace kd
