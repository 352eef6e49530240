// The usage dashboards in the real web engine, against pages served from loopback under
// the services' real addresses; the reading's give-up runs on a clock the test moves.
#include "live/ai/web/WebUsageDashboards.h"

#include "live/ai/web/WebTestNetwork.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <filesystem>
#include <optional>

namespace kd {
namespace {

using namespace std::chrono_literals;
using testing::linesPage;

// The two meters have different figures, so a test can tell which of them a reading's own percent
// comes from.
const QByteArray kClaudePage =
    linesPage({"Current session", "12% used", "Resets in 3 hr", "This week", "40% used", "Resets in 2 days"});

class WebUsageDashboardTest : public testing::DashboardTest {
 protected:
  void SetUp() override {
    DashboardTest::SetUp();
    // serve() dereferences server_, so the default page is routed only when the base's set-up has
    // left a server. A test that needs another page routes it over this one.
    if (server_) serve("/settings/usage", kClaudePage);
  }

  // The engine writes into a profile's folder after the test: signing out sweeps it.
  void TearDown() override {
    for (const QUuid& profile : {profile_, other_}) {
      // Asking for the sign-out of a profile without a dashboard would first make one, only to
      // take it down again.
      if (!dashboards_.has(profile)) continue;
      bool done = false;
      // The product matters only when a dashboard has to be made, so `claude` will do for a
      // profile whose dashboard is Cursor's.
      dashboards_.disconnect(profile, Product::claude, [&done] { done = true; });
      EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 20000));
    }
  }

  // The headers are taken by value because the content type is added to the caller's list. Tests
  // count on a later call for the same path taking over from the earlier one.
  void serve(const QByteArray& path, const QByteArray& body, testing::LoopbackServer::Headers headers = {}) {
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
    server_->route(path, {200, body, headers});
  }

  // Writes the connection flag straight into the defaults under the dashboard's own key, so that
  // reading() gets past its signed-out check without a connect window. The `false` is the key's
  // default; the value stored is `true`.
  WebUsageDashboard& connected(Product product) {
    WebUsageDashboard& dashboard = dashboards_.dashboard(profile_, product);
    defaults_.set(DefaultsKey<bool>{dashboard.connectionKey(), false}, true);
    return dashboard;
  }

  // What `reading()` answers, waiting at most `wait`: a fresh web profile on a busy machine can
  // take well over 20 s to start its sanitized page processes.
  static std::optional<UsageAnswer> answer(WebUsageDashboard& dashboard, std::chrono::milliseconds wait = 60s) {
    // Still empty when the wait ends first, so callers assert that there is an answer before they
    // look into it.
    std::optional<UsageAnswer> answer;
    dashboard.reading([&answer](const UsageAnswer& given) { answer = given; });
    (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, static_cast<int>(wait.count()));
    return answer;
  }

  // The identifier is part of both the storage folder's name and the connection flag's key, so a
  // random one keeps a test clear of what others stored.
  QUuid profile_ = QUuid::createUuid();
  QUuid other_ = QUuid::createUuid();
  // A member of this class is destroyed before those of its base, so the dashboards are gone
  // before anything the base keeps for the references in their services.
  WebUsageDashboards dashboards_{services(20ms)};
};

// The product counts only when the dashboard is made: asking for the same profile with `cursor`
// gives the same object, still on Claude's page, while another profile gets its own.
TEST_F(WebUsageDashboardTest, AProfileHasOneDashboardWhateverProductAsksForIt) {
  WebUsageDashboard& first = dashboards_.dashboard(profile_, Product::claude);
  EXPECT_EQ(&dashboards_.session(profile_, Product::cursor), &first);
  EXPECT_EQ(first.product(), Product::claude);
  EXPECT_EQ(first.dashboard(), QUrl("https://claude.ai/settings/usage"));
  EXPECT_EQ(dashboards_.dashboard(other_, Product::cursor).dashboard(), QUrl("https://cursor.com/dashboard/spending"));
  // The sign-in is kept where only its user reads it.
  EXPECT_EQ(std::filesystem::status(first.storageFolder().toStdString()).permissions(),
            std::filesystem::perms::owner_all);
}

// Both meters become limits in page order, "Current session" as Session and "This week" as Weekly.
// The reading's own percent and reset are the weekly ones: 40, not the session's 12.
TEST_F(WebUsageDashboardTest, AReadingOfAConnectedClaudeProfileIsItsWeeklyLimit) {
  WebUsageDashboard& dashboard = connected(Product::claude);
  const std::optional<UsageAnswer> read = answer(dashboard);
  ASSERT_TRUE(read && std::holds_alternative<Reading>(*read));
  const Reading& reading = std::get<Reading>(*read);
  EXPECT_EQ(reading.percent, 40);
  ASSERT_EQ(reading.limits.size(), 2u);
  EXPECT_EQ(reading.limits[0].name, "Session");
  EXPECT_EQ(reading.limits[1].name, "Weekly");
  EXPECT_EQ(reading.reset, reading.limits[1].reset);
  EXPECT_TRUE(reading.valid());
}

// Two refusals come before any load: without the connection flag the answer is `signedOut`, with
// the connect window open it is `unavailable`. The request count proves it, 0 after the first and
// 1 after the second, that one being the load connect() started.
TEST_F(WebUsageDashboardTest, AReadingFailsAtOnceWithoutLoadingWhenTheUserIsNotThere) {
  WebUsageDashboard& dashboard = dashboards_.dashboard(profile_, Product::claude);
  std::optional<UsageAnswer> read = answer(dashboard);
  ASSERT_TRUE(read);
  EXPECT_EQ(std::get<UsageFailure>(*read), UsageFailure::signedOut);
  EXPECT_EQ(requestsFor("/settings/usage"), 0u);

  // While the user signs in, the page is theirs.
  defaults_.set(DefaultsKey<bool>{dashboard.connectionKey(), false}, true);
  dashboard.connect("Claude", {}, [](const Reading&) {});
  // The window's own load has to be over first; otherwise the checks on loading() and the request
  // count below could not tell it from a load begun by the reading.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dashboard.finishedNavigations() == 1 && !dashboard.loading(); }, 20000));
  read = answer(dashboard);
  ASSERT_TRUE(read);
  EXPECT_EQ(std::get<UsageFailure>(*read), UsageFailure::unavailable);
  EXPECT_FALSE(dashboard.loading());
  EXPECT_EQ(requestsFor("/settings/usage"), 1u);
}

// The usage address redirects to the login page, and landing there is what makes the answer
// `signedOut`. The flag stays set: a reading reports the lost sign-in but does not disconnect the
// profile.
TEST_F(WebUsageDashboardTest, ASignInPageIsSignedOutAndLeavesTheConnectionSet) {
  server_->route("/settings/usage", {302, {}, {{"Location", "https://claude.ai/login?from=usage"}}});
  serve("/login", linesPage({"Log in", "Continue with email"}));
  WebUsageDashboard& dashboard = connected(Product::claude);
  const std::optional<UsageAnswer> read = answer(dashboard);
  ASSERT_TRUE(read);
  EXPECT_EQ(std::get<UsageFailure>(*read), UsageFailure::signedOut);
  EXPECT_TRUE(dashboard.isConnected());
}

// The page does show a figure, 50% used, but for "Other Models" only, so no look at it gives a
// valid reading. The wait ends after 22 seconds of clock_: 21.9 leaves the reading pending and
// another 0.1 ends it.
TEST_F(WebUsageDashboardTest, APageWithoutTheMainLimitIsUnavailableOnceTheWaitRunsOut) {
  serve("/dashboard/spending", linesPage({"Usage limits reset on Dec 20 (4 days left)", "Other Models", "50% used"}));
  WebUsageDashboard& dashboard = connected(Product::cursor);
  std::optional<UsageAnswer> read;
  // Called directly, because answer() would block here before the clock could be moved.
  dashboard.reading([&read](const UsageAnswer& given) { read = given; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return dashboard.finishedNavigations() == 1 && !dashboard.loading(); }, 20000));
  // The page is read and found wanting, again and again, until the time is up.
  QTest::qWait(200);
  EXPECT_FALSE(read);
  clock_.advance(21.9);
  // Real time for more looks at the page, so that giving up too early would show in the next
  // check.
  QTest::qWait(100);
  EXPECT_FALSE(read);
  clock_.advance(0.1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, 5000));
  EXPECT_EQ(std::get<UsageFailure>(*read), UsageFailure::unavailable);
}

TEST_F(WebUsageDashboardTest, ThePageTellsOfNewFiguresOnlyWhileNobodyElseUsesIt) {
  serve("/settings/usage",
        "<html><body><div>This week</div><div id='figure'>40% used</div><div>Resets in 2 days</div></body></html>");
  WebUsageDashboard& dashboard = connected(Product::claude);
  std::vector<double> told;
  // A reading without a percent is recorded as -1, so it fails the comparison instead of passing
  // unnoticed.
  dashboard.onUsageChange = [&told](const Reading& reading) { told.push_back(reading.percent.value_or(-1)); };
  ASSERT_TRUE(answer(dashboard));
  // The page's own update, as its scripts would make it.
  const auto update = [&dashboard](const char* figure) {
    dashboard.page()->runJavaScript(QStringLiteral("document.getElementById('figure').textContent = '%1'").arg(figure));
  };
  // The channel needs a moment after the page's first read to reach the script world.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return testing::evaluate(*dashboard.page(), "!!window.usageMeterObserver").toBool(); }, 20000));
  // Changed only now that the observer exists; an earlier change could go by without a report. The
  // list must then hold 41 alone, so the 40 of the first reading was not reported as a change.
  update("41% used");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 20000));
  EXPECT_EQ(told, std::vector<double>{41});

  // From here on the connect window is open, so a change in the page must no longer reach
  // onUsageChange.
  dashboard.connect("Claude", {}, [](const Reading&) {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dashboard.loading(); }, 20000));
  update("42% used");
  // No event marks a report that does not come, so a fixed wait gives a wrong one time to arrive.
  QTest::qWait(300);
  EXPECT_EQ(told, std::vector<double>{41});
}

TEST_F(WebUsageDashboardTest, ThePageStaysOnHttpsAndOpensNewWindowsInItself) {
  serve("/settings/usage",
        "<html><body><a id='plain' href='http://claude.ai/plain'>plain</a>"
        "<a id='window' href='https://claude.ai/elsewhere' target='_blank'>window</a></body></html>");
  serve("/elsewhere", linesPage({"elsewhere"}));
  WebUsageDashboard& dashboard = connected(Product::claude);
  // Loaded directly rather than through a reading: the page has no meters, so a reading would only
  // run until it gave up.
  dashboard.loadDashboard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dashboard.finishedNavigations() == 1 && !dashboard.loading(); }, 20000));
  dashboard.page()->runJavaScript("document.getElementById('plain').click()");
  // The click on the plain HTTP link must lead nowhere, so there is nothing to wait for but time.
  QTest::qWait(300);
  EXPECT_EQ(dashboard.page()->url().path(), "/settings/usage");
  dashboard.page()->runJavaScript("document.getElementById('window').click()");
  EXPECT_TRUE(QTest::qWaitFor([&] { return dashboard.page()->url().path() == "/elsewhere"; }, 20000));
}

TEST_F(WebUsageDashboardTest, DisconnectingAProfileWithoutADashboardStillEmptiesItsStore) {
  // The folder and the key are spelled out here, with the identifier in upper case and without
  // braces, because no dashboard exists yet to ask for them. A different form in the code would
  // miss data stored by earlier runs.
  const QString folder =
      QString::fromStdString(home_.file("usage/" + profile_.toString(QUuid::WithoutBraces).toUpper().toStdString()));
  testing::writeFile((folder + "/Cookies").toStdString(), "left from an earlier run");
  const std::string key = "usage.connection." + profile_.toString(QUuid::WithoutBraces).toUpper().toStdString();
  defaults_.set(DefaultsKey<bool>{key, false}, true);
  bool done = false;
  dashboards_.disconnect(profile_, Product::claude, [&done] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
  EXPECT_FALSE(QFileInfo::exists(folder));
  // With `true` as the default, `false` can only come from a stored value; a flag that was merely
  // removed would fail here.
  EXPECT_FALSE(defaults_.get(DefaultsKey<bool>{key, true}));
  EXPECT_FALSE(dashboards_.has(profile_));
}

TEST_F(WebUsageDashboardTest, DisconnectingForgetsTheSignIn) {
  // Max-Age makes this a persistent cookie, one the engine keeps in the profile's storage.
  serve("/settings/usage", kClaudePage, {{"Set-Cookie", "session=signed-in; Max-Age=3600; Path=/; Secure"}});
  WebUsageDashboard& dashboard = connected(Product::claude);
  ASSERT_TRUE(answer(dashboard));
  const QString folder = dashboard.storageFolder();
  // The first reading receives the cookie and this second one sends it back, which shows that
  // there is a sign-in to forget.
  ASSERT_TRUE(answer(dashboard));
  ASSERT_EQ(server_->requests().back().header("Cookie"), "session=signed-in");

  bool done = false;
  dashboards_.disconnect(profile_, Product::claude, [&done] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_FALSE(dashboards_.has(profile_));

  // Served without Set-Cookie from now on, so a cookie in the next request could only have
  // survived the sign-out.
  serve("/settings/usage", kClaudePage);
  WebUsageDashboard& fresh = connected(Product::claude);
  ASSERT_TRUE(answer(fresh));
  EXPECT_EQ(server_->requests().back().header("Cookie"), std::nullopt);
}

// Disconnecting and connecting again at once is how a user changes accounts. The session
// asked for meanwhile is signed out and reads nothing; the window opens once the old
// sign-in is swept, on a fresh dashboard whose page goes without it.
TEST_F(WebUsageDashboardTest, ConnectingWhileSigningOutWaitsForTheOldSignInToGo) {
  serve("/settings/usage", kClaudePage, {{"Set-Cookie", "session=signed-in; Max-Age=3600; Path=/; Secure"}});
  WebUsageDashboard& old = connected(Product::claude);
  ASSERT_TRUE(answer(old));
  ASSERT_TRUE(answer(old));
  ASSERT_EQ(server_->requests().back().header("Cookie"), "session=signed-in");
  serve("/settings/usage", kClaudePage);

  bool disconnected = false;
  dashboards_.disconnect(profile_, Product::claude, [&] { disconnected = true; });
  UsageDashboard& meanwhile = dashboards_.session(profile_, Product::claude);
  EXPECT_NE(&meanwhile, &old);
  EXPECT_FALSE(meanwhile.isConnected());
  std::optional<UsageAnswer> read;
  meanwhile.reading([&read](const UsageAnswer& given) { read = given; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, 20000));
  EXPECT_EQ(std::get<UsageFailure>(*read), UsageFailure::signedOut);

  // Noted so that the last request looked at below is sure to be the fresh dashboard's and not one
  // of the old dashboard's.
  const std::size_t before = server_->requests().size();
  meanwhile.connect("Claude", {}, [](const Reading&) {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return disconnected; }, 20000));
  // The callbacks of disconnect() run just before the fresh dashboard is made, in the same call,
  // so it exists once the wait returns. This is checked first because dashboard() would make one
  // if it were missing.
  ASSERT_TRUE(dashboards_.has(profile_));
  WebUsageDashboard& fresh = dashboards_.dashboard(profile_, Product::claude);
  ASSERT_NE(fresh.window(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.finishedNavigations() == 1; }, 60000));
  ASSERT_GT(server_->requests().size(), before);
  EXPECT_EQ(server_->requests().back().header("Cookie"), std::nullopt);
  fresh.window()->close();
}

}  // namespace
}  // namespace kd
