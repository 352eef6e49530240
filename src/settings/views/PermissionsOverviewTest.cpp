#include "settings/views/PermissionsOverview.h"

#include "platform/MediaTime.h"
#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>

#include <optional>

namespace kd {
namespace {

using platform::DesktopApplication;
using platform::DesktopState;

// A Chrome entry with a fixed process id. `automation` is the result code the permission query is
// to give for it; `terminated` keeps the entry in the list but marks it as having quit.
DesktopApplication chrome(int automation, bool terminated = false) {
  DesktopApplication a;
  a.application = {.pid = 31, .bundleIdentifier = "com.google.Chrome", .localizedName = "Google Chrome"};
  a.application.terminated = terminated;
  a.automation = automation;
  return a;
}

QStringList buttonTitles(const PermissionCard& card) {
  QStringList titles;
  for (const QPushButton* button : card.buttons()) titles << button->text();
  return titles;
}

// The clock is declared first because the desktop is constructed with it.
struct PermissionsFixture {
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::nullopt; }};
};

TEST(PermissionsOverview, ShowsWhatTheDesktopReports) {
  constexpr const char* kNotRunning =
      "Kaleidrop can’t read Google Chrome’s tab-loading state on this desktop, so there is nothing to allow.";
  constexpr const char* kRunning = "Used to read whether the active Chrome tab is loading.";
  // An empty `chrome` means the application is not in the list. In the "untrusted" row, no trust,
  // no native tiles and nothing missing lead to needed, hence one button. The codes -1743 and
  // -1744 both mean needed, while -600 and -1708 fall to the default branch of automationEvidence
  // and read "Not checked", just as if Chrome were not running.
  const struct Case {
    const char* name;
    bool trusted, nativeTiles;
    std::optional<DesktopApplication> chrome;
    QString access;
    QStringList accessButtons;
    QString automation, detail;
  } cases[] = {
      {"trusted, no Chrome", true, false, {}, "Allowed", {}, "Not checked", kNotRunning},
      {"native tiles", false, true, chrome(0), "Checked on use", {}, "Allowed", kRunning},
      {"untrusted", false, false, chrome(-1743), "Access needed", {"Open Settings…"}, "Access needed", kRunning},
      {"never asked", true, false, chrome(-1744), "Allowed", {}, "Access needed", kRunning},
      {"gone meanwhile", true, false, chrome(-600), "Allowed", {}, "Not checked", kNotRunning},
      {"another code", true, false, chrome(-1708), "Allowed", {}, "Not checked", kNotRunning},
      {"quit", true, false, chrome(0, true), "Allowed", {}, "Not checked", kNotRunning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PermissionsFixture f;
    DesktopState state;
    state.trusted = c.trusted;
    if (c.chrome) state.applications.push_back(*c.chrome);
    f.desktop.setState(state);
    PermissionsOverview page(platform::desktopServices(f.desktop), c.nativeTiles, [] {});
    // Showing is part of the test: the constructor builds the Automation card as unavailable
    // without asking, and the first showEvent makes the real query. Without it, the "native tiles"
    // row would read "Not checked".
    page.show();
    EXPECT_EQ(page.accessibilityCard()->statusText(), c.access);
    EXPECT_EQ(buttonTitles(*page.accessibilityCard()), c.accessButtons);
    EXPECT_EQ(page.automationCard()->statusText(), c.automation);
    EXPECT_EQ(page.automationCard()->detail(), c.detail);
    // The Automation card offers a button only when access is needed; the other states leave
    // nothing to press.
    EXPECT_EQ(buttonTitles(*page.automationCard()).size(), c.automation == "Access needed" ? 1 : 0);
  }
}

TEST(PermissionsOverview, AChromeThatLaunchesRefreshesTheCardAtOnce) {
  PermissionsFixture f;
  PermissionsOverview page(platform::desktopServices(f.desktop), false, [] {});
  page.show();
  EXPECT_EQ(page.automationCard()->statusText(), "Not checked");
  DesktopState state;
  state.applications.push_back(chrome(-1744));
  f.desktop.setState(state);
  QCoreApplication::processEvents();
  EXPECT_EQ(page.automationCard()->statusText(), "Access needed");

  // Both cards are in the needed state here, so each has a button. Automation is clicked first,
  // which fixes the order of the URLs below.
  page.automationCard()->buttons().front()->click();
  page.accessibilityCard()->buttons().front()->click();
  EXPECT_EQ(
      f.desktop.openedURLs(),
      (std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security?Privacy_Automation",
                                "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"}));
}

// Where no supported dock runs, no permission would help: the card says what is missing.
// A followed dock needs none.
TEST(PermissionsOverview, SaysWhatIsMissingInsteadOfOfferingAccess) {
  PermissionsFixture f;
  f.desktop.setMissing("No supported dock found.");
  PermissionsOverview page(platform::desktopServices(f.desktop), false, [] {});
  page.show();
  EXPECT_EQ(page.accessibilityCard()->detail(), "No supported dock found.");
  EXPECT_TRUE(page.accessibilityCard()->buttons().isEmpty());
  // The missing text stays set on purpose: once the desktop is trusted, rebuildCards no longer
  // asks for it, so trust wins.
  DesktopState state;
  state.trusted = true;
  f.desktop.setState(state);
  page.refresh();
  EXPECT_EQ(page.accessibilityCard()->statusText(), "Allowed");
  EXPECT_EQ(page.accessibilityCard()->detail(),
            "Kaleidrop follows your dock without any permission: there is nothing to allow.");
  EXPECT_TRUE(page.accessibilityCard()->buttons().isEmpty());
}

// Following a real dock needs no permission: the card shows it allowed while one is
// followed, and what is missing once it has gone.
TEST(PermissionsOverview, ARealDockFollowedOrLeftRefreshesTheCard) {
  PermissionsFixture f;
  f.desktop.setMissing("No supported dock found.");
  PermissionsOverview page(platform::desktopServices(f.desktop), false, [] {});
  page.show();
  EXPECT_EQ(page.accessibilityCard()->detail(), "No supported dock found.");
  f.desktop.setMissing(std::nullopt);
  // The page's callback only queues its check, so the card changes when processEvents runs. The
  // check then finds trust different from what the card shows and refreshes.
  f.desktop.dockLayout().publish(platform::DockLayout{.pid = 700});
  QCoreApplication::processEvents();
  EXPECT_EQ(page.accessibilityCard()->statusText(), "Allowed");
  // The composition says what is missing after the dock's last layout was published.
  f.desktop.dockLayout().publish(std::nullopt);
  f.desktop.setMissing("No supported dock found.");
  // The queued check runs here, after the missing text is set. Had it run inside publish, it would
  // have found nothing missing and offered access instead.
  QCoreApplication::processEvents();
  EXPECT_EQ(page.accessibilityCard()->detail(), "No supported dock found.");
}

// Access granted in the system's settings shows when the user comes back.
TEST(PermissionsOverview, LooksAgainWhenTheProgramBecomesActive) {
  PermissionsFixture f;
  PermissionsOverview page(platform::desktopServices(f.desktop), false, [] {});
  page.show();
  EXPECT_EQ(page.accessibilityCard()->statusText(), "Access needed");
  DesktopState state;
  state.trusted = true;
  f.desktop.setState(state);
  EXPECT_EQ(page.accessibilityCard()->statusText(), "Access needed");  // nothing polls
  // Emitting the signal by hand stands in for the window system. The page's slot runs before the
  // emit returns, so no event processing is needed.
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(page.accessibilityCard()->statusText(), "Allowed");
}

}  // namespace
}  // namespace kd
