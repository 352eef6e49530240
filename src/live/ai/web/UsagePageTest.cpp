// The page script in the real web engine, on pages served from loopback under the
// services' real addresses, with the script world's clock fixed.
#include "live/ai/web/UsagePage.h"

#include "live/ai/web/WebTestNetwork.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEngineProfile>

#include <optional>

namespace kd {
namespace {

using testing::linesPage;

// No zone is given, so the time is in the machine's own zone and the expected resets hold wherever
// the test runs.
QDateTime local(int year, int month, int day, int hour, int minute) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// A missing reset or count is expected as JSON null, with its key still present, so the comparison
// with the script's rows is exact.
QJsonObject pageRow(const QString& name, double percent, std::optional<qint64> reset, const QString& count = {}) {
  return {{"name", name},
          {"percent", percent},
          {"reset", reset ? QJsonValue(static_cast<double>(*reset)) : QJsonValue()},
          {"count", count.isEmpty() ? QJsonValue() : QJsonValue(count)}};
}

qint64 seconds(const QDateTime& time) { return time.toSecsSinceEpoch(); }

class UsagePageTest : public ::testing::Test {
 protected:
  // The profile is made without a storage name, so it stays off the record and nothing on disk
  // passes from one test to the next.
  void SetUp() override {
    server_ = testing::webServer();
    if (!server_) FAIL() << testing::kNoServer;
    page_ = std::make_unique<QWebEnginePage>(new QWebEngineProfile(&profileOwner_));
  }
  // The page goes before profileOwner_ deletes the profile, since the engine needs a profile to
  // outlive its pages.
  void TearDown() override { page_.reset(); }

  // The rows the script reads from `body` served at `address`, at `now`.
  QJsonArray rows(const QString& address, const QByteArray& body, const QDateTime& now, Product product) {
    const QUrl url(address);
    server_->route(url.path().toUtf8(), {200, body, {{"Content-Type", "text/html; charset=utf-8"}}});
    EXPECT_TRUE(testing::loaded(*page_, url)) << address.toStdString();
    testing::fixScriptClock(*page_, now);
    return QJsonArray::fromVariantList(testing::evaluate(*page_, usagePageScript(product)).toList());
  }

  testing::LoopbackServer* server_ = nullptr;
  QObject profileOwner_;
  std::unique_ptr<QWebEnginePage> page_;
};

// Each case serves a body at an address, reads it at a fixed time and compares the whole array, so
// an extra row fails as much as a missing one. The cases share one page and run in order.
TEST_F(UsagePageTest, ReadsTheMetersOfEachPageItAccepts) {
  // Wednesday 16 December 2026, noon.
  const QDateTime wednesday = local(2026, 12, 16, 12, 0);
  // Both "This week" and "All models" head a weekly meter; the expected single row at 40 shows
  // that the first one counts and the 55 is left out.
  const QStringList weekly{"This week", "40% used", "Resets Thu 9:00 AM", "All models", "55% used"};
  // The figure here is what remains, so 25% remaining is expected as 75 used. The relative reset
  // adds 2 × 3600 + 15 × 60 = 8100 seconds to the fixed time.
  const QStringList session{"Current session", "25% remaining", "Resets in 2 hr 15 min", "12 of 50 messages"};
  // The 99% stands outside the dialog and must make no row. The session has no reset line of its
  // own, and must not borrow the one under "This week".
  const QByteArray dialog =
      "<html><body><div>Chat 99%</div><div role='dialog'><div><h2>Your usage limits</h2></div>"
      "<div>Current session</div><div>12% used</div><div>This week</div><div>30% used</div>"
      "<div>Resets in 1 day</div></div></body></html>";
  // The reset stands once, above the meters, and is expected on the Cursor Models row: 4 days are
  // 345600 seconds. The row at 120% is out of range and must not appear.
  const QByteArray cursor = linesPage({"Usage limits reset on Dec 20 (4 days left)", "Cursor Models",
                                       "Includes 500 requests", "37% used", "Other Models", "120% used"});
  // The weekday cases turn on whether the hour has passed: on Thursday at 8:00 "Thu 9:00 AM" is
  // the same day, but on Monday at 10:00 "Monday 9:00" is a week later, the 21st. A reset that
  // can't be read, such as "13:00 pm", costs the row only its reset. A wrong host, a port in the
  // address or the other product's page gives no rows at all.
  const struct {
    const char* name;
    QString address;
    QByteArray body;
    QDateTime now;
    Product product;
    QJsonArray expected;
  } cases[] = {
      {"weekly, reset the next Thursday",
       "https://claude.ai/settings/usage/",
       linesPage(weekly),
       wednesday,
       Product::claude,
       {pageRow("Weekly", 40, seconds(local(2026, 12, 17, 9, 0)))}},
      {"weekly, reset later today",
       "https://claude.ai/settings/usage",
       linesPage(weekly),
       local(2026, 12, 17, 8, 0),
       Product::claude,
       {pageRow("Weekly", 40, seconds(local(2026, 12, 17, 9, 0)))}},
      {"remaining, relative reset, count",
       "https://claude.ai/settings/usage",
       linesPage(session),
       wednesday,
       Product::claude,
       {pageRow("Session", 75, seconds(wednesday) + 8100, "12 of 50 messages")}},
      {"the usage dialog over a new chat",
       "https://claude.ai/new#settings/usage",
       dialog,
       wednesday,
       Product::claude,
       {pageRow("Session", 12, std::nullopt), pageRow("Weekly", 30, seconds(wednesday) + 86400)}},
      {"a reset and its figure on one line",
       "https://claude.ai/settings/usage",
       linesPage({"Current session", "40% used Resets in 3 hr"}),
       wednesday,
       Product::claude,
       {pageRow("Session", 40, seconds(wednesday) + 3LL * 3600)}},
      {"an unreadable relative reset",
       "https://claude.ai/settings/usage",
       linesPage({"Opus only", "5%", "Resets in soon"}),
       wednesday,
       Product::claude,
       {pageRow("Opus", 5, std::nullopt)}},
      {"an afternoon hour past twelve",
       "https://claude.ai/settings/usage",
       linesPage({"Sonnet only", "5% used", "Resets 13:00 pm"}),
       wednesday,
       Product::claude,
       {pageRow("Sonnet", 5, std::nullopt)}},
      {"half past midnight, ten past midnight",
       "https://claude.ai/settings/usage",
       linesPage({"All models", "5% used", "Resets 12:30 am"}),
       local(2026, 12, 16, 0, 10),
       Product::claude,
       {pageRow("Weekly", 5, seconds(local(2026, 12, 16, 0, 30)))}},
      {"this Monday's hour has passed",
       "https://claude.ai/settings/usage",
       linesPage({"All models", "5% used", "Resets Monday 9:00"}),
       local(2026, 12, 14, 10, 0),
       Product::claude,
       {pageRow("Weekly", 5, seconds(local(2026, 12, 21, 9, 0)))}},
      {"another host", "https://claude.example/settings/usage", linesPage(weekly), wednesday, Product::claude, {}},
      {"an explicit port", "https://claude.ai:8443/settings/usage", linesPage(weekly), wednesday, Product::claude, {}},
      {"Cursor's spending page",
       "https://cursor.com/dashboard/spending",
       cursor,
       wednesday,
       Product::cursor,
       {pageRow("Cursor Models", 37, seconds(wednesday) + 345600)}},
      {"Cursor's page on www",
       "https://www.cursor.com/dashboard/spending/",
       cursor,
       wednesday,
       Product::cursor,
       {pageRow("Cursor Models", 37, seconds(wednesday) + 345600)}},
      {"Cursor's rules on Claude's page", "https://claude.ai/settings/usage", cursor, wednesday, Product::cursor, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(rows(test.address, test.body, test.now, test.product), test.expected);
  }
}

// The observer must post once when a figure changes, and stay quiet when other text changes or a
// figure is written again with the same value.
TEST_F(UsagePageTest, TellsOnceForEachChangeOfTheShownFigures) {
  const QByteArray page =
      "<html><body><div>All models</div><div id='figure'>40% used</div><div id='note'>Keep going</div></body></html>";
  const QDateTime now = local(2026, 12, 16, 12, 0);
  // This loads the page and runs the script a first time; its rows are not needed here.
  rows("https://claude.ai/settings/usage", page, now, Product::claude);
  // Stands in for the program's channel: counts what the observer posts.
  testing::evaluate(*page_, "window.posts = 0; window.usageChangedHandler = { usageChanged() { window.posts++; } };");
  // The script runs twice more on the same document, as it does when a dashboard is polled. If
  // each run added an observer, one change would be counted several times.
  const QString script = usagePageScript(Product::claude);
  testing::evaluate(*page_, script);
  testing::evaluate(*page_, script);
  // The text is changed from the page's main world, as the page itself would do it, while the
  // counter is read in the script world. Both worlds share the document but not their globals.
  const auto change = [this](const QString& id, const QString& text) {
    page_->runJavaScript(QStringLiteral("document.getElementById('%1').textContent = '%2'").arg(id, text));
    // Observers run before the page takes the next script.
    return testing::evaluate(*page_, "window.posts").toInt();
  };
  // From 40% to 41% is one post. The note holds no figure, and writing 41% again alters the
  // document but not the value, so the count stays at 1 until 42% makes it 2.
  EXPECT_EQ(change("figure", "41% used"), 1);
  EXPECT_EQ(change("note", "Nearly there"), 1);
  EXPECT_EQ(change("figure", "41% used"), 1);
  EXPECT_EQ(change("figure", "42% used"), 2);
}

}  // namespace
}  // namespace kd
