// The "Connect usage" window over the real web engine, against loopback pages under the
// services' real addresses; its header follows the page every 20 ms here.
#include "live/ai/web/UsageConnectWindow.h"

#include "artwork/controls/ControlTesting.h"
#include "live/ai/web/UsageConnectButton.h"
#include "live/ai/web/WebTestNetwork.h"
#include "live/ai/web/WebUsageDashboards.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QEnterEvent>
#include <QTest>

#include <optional>

namespace kd {
namespace {

using namespace std::chrono_literals;
using testing::linesPage;

// An upper bound only: the sanitized web engine loading a page into a fresh profile takes
// about ten seconds on a quiet machine and has taken over twenty on a busy one.
constexpr int kConnectWaitMs = 60'000;

// Holds both figures a valid reading needs, a percentage and a reset, so a window over this page
// can connect.
const QByteArray kWeeklyPage = linesPage({"This week", "40% used", "Resets in 2 days"});

// Creates no dashboard by itself: dashboards() builds the set on first use, so a test can still
// change guidance_ or the served pages before that. open() stores each completion under the name
// passed with it, which shows whose callback ran.
class UsageConnectWindowTest : public testing::DashboardTest {
 protected:
  void SetUp() override {
    // Has to come first, since the page below is served from the base fixture's server.
    DashboardTest::SetUp();
    if (server_) serve("/settings/usage", kWeeklyPage);
  }

  void TearDown() override {
    // A test that made no dashboard for this profile has nothing to disconnect.
    if (!dashboards_ || !dashboards_->has(profile_)) return;
    bool done = false;
    dashboards_->disconnect(profile_, Product::claude, [&done] { done = true; });
    // The disconnect reports through a callback, so events are run until it arrives. Returning
    // earlier would let it overlap with the destruction of the dashboards.
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, kConnectWaitMs));
  }

  WebUsageDashboards& dashboards() {
    if (!dashboards_) dashboards_ = std::make_unique<WebUsageDashboards>(services(guidance_));
    return *dashboards_;
  }

  UsageConnectWindow& open(WebUsageDashboard& dashboard, const std::string& name) {
    dashboard.connect(name, {}, [this, name](const Reading& reading) { completed_.emplace_back(name, reading); });
    return *dashboard.window();
  }

  // A fresh id gives each test a profile of its own.
  QUuid profile_ = QUuid::createUuid();
  // How often the header follows the page, set before the first dashboard.
  std::chrono::milliseconds guidance_ = 20ms;
  std::unique_ptr<WebUsageDashboards> dashboards_;
  std::vector<std::pair<std::string, Reading>> completed_;
};

TEST_F(UsageConnectWindowTest, OneWindowFollowsThePageAndConnectsForTheNewestCaller) {
  WebUsageDashboard& dashboard = dashboards().dashboard(profile_, Product::claude);
  UsageConnectWindow& window = open(dashboard, "Claude Work");
  EXPECT_EQ(window.windowTitle(), "Connect usage");
  EXPECT_EQ(window.size(), QSize(900, 680));
  EXPECT_EQ(window.minimumSize(), QSize(760, 460));
  // Checked before any waiting, while the header still has its sign-in texts.
  EXPECT_EQ(window.instruction().text(), "Sign in to Claude");
  EXPECT_EQ(window.feedback().text(), "Use the account you want to show on Claude Work.");
  EXPECT_EQ(window.host().text(), "claude.ai");
  EXPECT_EQ(window.openButton().text(), "Open Usage");
  EXPECT_FALSE(window.confirmButton().isEnabled());
  EXPECT_EQ(window.confirmButton().accessibleName(), "Connect Claude Work");

  ASSERT_TRUE(QTest::qWaitFor([&] { return window.confirmButton().isEnabled(); }, kConnectWaitMs));
  EXPECT_EQ(window.instruction().text(), "Claude Work");
  // Only the start is compared, because the date and time after it depend on the locale and on
  // when the test runs.
  EXPECT_TRUE(window.feedback().text().startsWith("40% used · Resets ")) << window.feedback().text().toStdString();
  EXPECT_TRUE(window.openButton().isHidden());

  // Asked again, the same window comes forward and the page is not loaded again.
  EXPECT_EQ(&open(dashboard, "Claude Home"), &window);
  // Gives an unwanted second load time to reach the server; without the pause the count below
  // could pass too early.
  QTest::qWait(100);
  EXPECT_EQ(requestsFor("/settings/usage"), 1u);
  window.confirmButton().click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !completed_.empty(); }, kConnectWaitMs));
  EXPECT_EQ(completed_.size(), 1u);
  // The second open() replaced the first caller's callback, so "Claude Home" is recorded although
  // "Claude Work" opened the window.
  EXPECT_EQ(completed_[0].first, "Claude Home");
  EXPECT_EQ(completed_[0].second.percent, 40);
  EXPECT_TRUE(dashboard.isConnected());
  EXPECT_EQ(dashboard.window(), nullptr);
}

// Covers the product branches: the other button title in the constructor and the meter's name in
// guide().
TEST_F(UsageConnectWindowTest, CursorsHeaderNamesItsMeterWithTheRoundedPercentage) {
  serve("/dashboard/spending",
        linesPage({"Usage limits reset on Dec 20 (2 days left)", "Cursor Models", "37.5% used"}));
  WebUsageDashboard& dashboard = dashboards().dashboard(profile_, Product::cursor);
  UsageConnectWindow& window = open(dashboard, "Cursor");
  EXPECT_EQ(window.openButton().text(), "Open Spending");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.confirmButton().isEnabled(); }, kConnectWaitMs));
  // 37.5 tells rounding from cutting off, which would give 37.
  EXPECT_TRUE(window.feedback().text().startsWith("Cursor Models · 38% used · Resets "))
      << window.feedback().text().toStdString();
}

TEST_F(UsageConnectWindowTest, ASignInThatLandsOnANewChatIsTakenToTheUsagePageOnce) {
  // The usage page sends every request on to "/new", so the reload lands there again. The first
  // landing causes the second request, and the second landing must not cause a third.
  server_->route("/settings/usage",
                 {302, {}, {qMakePair(QByteArray("Location"), QByteArray("https://claude.ai/new"))}});
  serve("/new", linesPage({"How can I help you today?"}));
  WebUsageDashboard& dashboard = dashboards().dashboard(profile_, Product::claude);
  UsageConnectWindow& window = open(dashboard, "Claude");
  // Waits for the loading to end as well, because guide() does nothing before that.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return requestsFor("/settings/usage") == 2 && !dashboard.loading(); }, kConnectWaitMs));
  // With a pass every 20 ms, this leaves room for about fifteen more, any of which could ask for
  // another load.
  QTest::qWait(300);
  EXPECT_EQ(requestsFor("/settings/usage"), 2u);
  // Once the reload is spent, "/new" takes the last branch of guide(), which shows the sign-in
  // text.
  EXPECT_EQ(window.instruction().text(), "Sign in to Claude");
}

TEST_F(UsageConnectWindowTest, AConfirmationWithoutValidFiguresSaysWhyAndConnectsNothing) {
  // The first page has a percentage but no reset, which gives a reading that is not valid; the
  // second has no figures and gives no reading. guide() shows the same header for both, since the
  // address is the usage page, and only confirmAccount() tells them apart.
  const struct {
    const char* name;
    QByteArray page;
    const char* instruction;
    const char* feedback;
  } cases[] = {
      {"no reset", linesPage({"This week", "40% used"}), "Reading your usage…",
       "Couldn’t read the main percentage and reset time. Check the usage page."},
      {"no figures", linesPage({"Usage", "Loading"}), "Reading your usage…",
       "Open the usage dashboard and wait for its usage figures to appear."},
  };
  // The header's next pass would show its own texts again.
  guidance_ = 2s;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    serve("/settings/usage", test.page);
    WebUsageDashboard& dashboard = dashboards().dashboard(profile_, Product::claude);
    UsageConnectWindow& window = open(dashboard, "Claude");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.instruction().text() == test.instruction; }, kConnectWaitMs));
    // Called directly, because the button is enabled only for a valid reading and a click on it
    // would do nothing here.
    window.confirmAccount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.feedback().text() == test.feedback; }, kConnectWaitMs))
        << window.feedback().text().toStdString();
    EXPECT_FALSE(dashboard.isConnected());
    EXPECT_FALSE(window.confirmButton().isEnabled());
    // Closed so that the next round's open() does not find this window again.
    window.close();
  }
  EXPECT_TRUE(completed_.empty());
}

TEST_F(UsageConnectWindowTest, ClosingTheWindowDropsAConfirmationUnderWay) {
  WebUsageDashboard& dashboard = dashboards().dashboard(profile_, Product::claude);
  UsageConnectWindow& window = open(dashboard, "Claude");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.confirmButton().isEnabled(); }, kConnectWaitMs));
  window.confirmAccount();
  // Comes before the event loop runs again, so an answer to the snapshot that arrives later has to
  // be dropped by the check in confirmAccount().
  window.close();
  // Leaves time for a late answer; checking at once would pass even if one were still to come.
  QTest::qWait(300);
  EXPECT_TRUE(completed_.empty());
  EXPECT_FALSE(dashboard.isConnected());
  EXPECT_EQ(dashboard.window(), nullptr);
}

// The capsule's grey at its middle, in each state of the button.
TEST(UsageConnectButtonTest, TheCapsuleDarkensUnderThePointerAndWhenPressed) {
  UsageConnectButton button;
  button.setText("Connect account");
  // The title's own width plus a margin, by 40.
  QPushButton plain("Connect account");
  // The width depends on the font, so both buttons need the same one for their hints to be
  // comparable.
  plain.setFont(button.font());
  EXPECT_EQ(button.sizeHint(), QSize(plain.sizeHint().width() + 12, 40));
  button.resize(button.sizeHint());
  // Left of the title, inside the capsule's round end.
  const auto fill = [&button] { return button.grab().toImage().pixelColor(6, 20); };
  // Pixels hold whole channel values, so the expected level is rounded too: 0.76 gives 193.8 and
  // thus 194.
  const auto grey = [](double level) { return QColor(qRound(level * 255), qRound(level * 255), qRound(level * 255)); };
  EXPECT_EQ(fill(), grey(0.97));
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  // Sent straight to the button, so the place of the real pointer does not matter.
  QApplication::sendEvent(&button, &enter);
  EXPECT_EQ(fill(), grey(0.88));
  button.setDown(true);
  // The button still counts as hovered here, which shows that pressed takes precedence.
  EXPECT_EQ(fill(), grey(0.76));
  button.setDown(false);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  EXPECT_EQ(fill(), grey(0.97));
  button.setEnabled(false);
  // The disabled fill is translucent, so its colour in the picture depends on the background; the
  // test asks only that it differ from the normal one.
  EXPECT_NE(fill(), grey(0.97));
}

TEST_F(UsageConnectWindowTest, Screenshot) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  serve("/settings/usage",
        "<html><body style='font-family:sans-serif;margin:24px'><h2>Usage</h2>"
        "<div>Current session</div><div>12% used</div><div>Resets in 3 hr</div>"
        "<div>This week</div><div>40% used</div><div>Resets in 2 days</div></body></html>");
  WebUsageDashboard& dashboard = dashboards().dashboard(profile_, Product::claude);
  UsageConnectWindow& window = open(dashboard, "Claude Work");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.confirmButton().isEnabled(); }, kConnectWaitMs));
  // The button can be enabled before the page and header are fully painted; the pause lets them
  // settle for the picture.
  QTest::qWait(500);
  // The frame geometry includes the title bar and borders, with five pixels more on each side.
  testing::keepScreenshot(window.frameGeometry().adjusted(-5, -5, 5, 5), "connect-usage-window");
}

}  // namespace
}  // namespace kd
