/*
 * Checks the reset and percentage texts on their own, then the whole account row through its
 * visible widgets. The fixture's members stand behind the row's service callbacks: a test sets
 * them, builds a row and reads its labels and buttons, or clicks and compares the recorded calls.
 * Time comes from a member as well, so a test can let a reset pass by changing that value and
 * waiting for the row's short tick. The last test needs an X display and keeps a picture of a
 * filled row.
 */
#include "live/ai/views/AccountRow.h"

#include "artwork/controls/ControlTesting.h"
#include "artwork/controls/LabelText.h"
#include "live/ai/views/PlatformLabel.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

namespace kd {
namespace {

using namespace std::chrono_literals;

// A fixed moment, so the expected texts do not depend on when or where the tests run.
const QDateTime kNow(QDate(2026, 12, 16), QTime(12, 0));

TEST(AccountRowTextsTest, TheResetCountsDownInWholeMinutesRoundedUp) {
  // The cases sit on both sides of each change of unit. 59 minutes and 1 second round up to 60
  // minutes, which must read "in 1h 0m" and not "in 60m"; 1439 minutes are the last to show hours
  // and minutes, and 1440 the first to show a day.
  const struct {
    std::optional<qint64> secondsLeft;
    const char* text;
  } cases[] = {
      {30, "in 1m"},
      {1, "in 1m"},
      {0, "Reset due"},
      {-90, "Reset due"},
      {59LL * 60, "in 59m"},
      {59LL * 60 + 1, "in 1h 0m"},
      {60LL * 60, "in 1h 0m"},
      {1439LL * 60, "in 23h 59m"},
      {1440LL * 60, "in 1d 0h"},
      {1500LL * 60, "in 1d 1h"},
      {std::nullopt, "No reset time"},
  };
  for (const auto& test : cases) {
    const std::optional<QDateTime> reset =
        test.secondsLeft ? std::optional(kNow.addSecs(*test.secondsLeft)) : std::nullopt;
    // A failure prints the seconds of its case, with -1 standing for the case that has no reset.
    EXPECT_EQ(resetText(reset, kNow), test.text) << test.secondsLeft.value_or(-1);
  }
}

TEST(AccountRowTextsTest, PercentagesRoundHalvesAwayFromZero) {
  EXPECT_EQ(percentText(42.5), "43%");
  EXPECT_EQ(percentText(42.4), "42%");
  EXPECT_EQ(percentText(0), "0%");
  // NaN has no whole number, so a dash is expected in place of a percentage.
  EXPECT_EQ(percentText(std::numeric_limits<double>::quiet_NaN()), "—");
}

// The callbacks made by row() read these members when they are called, not when the row is built.
// Changing a member therefore reaches a living row at its next tick or click, and the row must not
// outlive the fixture.
class AccountRowTest : public ::testing::Test {
 protected:
  // The tick is 20 milliseconds in place of the default 15 seconds, so a test that waits for a
  // countdown ends quickly.
  std::unique_ptr<AccountRow> row() {
    return std::make_unique<AccountRow>(AccountRowServices{
        .profile = [this] { return profile_; },
        .product = [this] { return profile_ ? profile_->product : Product::claude; },
        .displayName = [](Product product) { return std::string(rawValue(product)); },
        .mark = [this](Product product) { return product == markedProduct_ ? mark() : QImage(); },
        .reading = [this](const QUuid&) { return reading_; },
        .status = [this](const QUuid&) { return status_; },
        .connected = [this](const LiveProfile&) { return connected_; },
        .refresh = [this] { calls_.push_back("refresh"); },
        .connect = [this](const LiveProfile& profile) { calls_.push_back("connect " + profile.name); },
        .disconnect = [this](const LiveProfile& profile) { calls_.push_back("disconnect " + profile.name); },
        .open = [this](const LiveProfile& profile) { calls_.push_back("open " + profile.name); },
        .now = [this] { return now_; },
        .tick = 20ms});
  }

  // Compares texts as the user sees them: shownLabel() is applied because the row passes a
  // profile's name through labelText() before setting it on the button.
  static std::vector<QString> buttons(const QWidget& widget) {
    std::vector<QString> texts;
    for (const QPushButton* button : widget.findChildren<QPushButton*>()) texts.push_back(shownLabel(button->text()));
    return texts;
  }

  // Returns the first label with exactly this text, or null. Labels in the limits area are built
  // anew at each tick, so a test searches again after waiting and does not reuse an earlier
  // pointer.
  static QLabel* label(const QWidget& widget, const QString& text) {
    for (QLabel* each : widget.findChildren<QLabel*>()) {
      if (each->text() == text) return each;
    }
    return nullptr;
  }

  // A text that matches no button clicks nothing, so a missing button shows up later as a missing
  // entry in calls_.
  static void click(const QWidget& widget, const QString& text) {
    for (QPushButton* button : widget.findChildren<QPushButton*>()) {
      if (shownLabel(button->text()) == text) button->click();
    }
  }

  // A template mark as the applications ship them: black on clear.
  static QImage mark() {
    QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(4, 4, 22, 22));
    return image;
  }

  // The & in the name exercises the button text, where an unescaped one would be taken as a
  // shortcut mark.
  std::optional<LiveProfile> profile_ = LiveProfile{.product = Product::cursor, .name = "Cursor R&D"};
  Product markedProduct_ = Product::claude;
  std::optional<Reading> reading_;
  std::optional<std::string> status_;
  bool connected_ = false;
  QDateTime now_ = kNow;
  std::vector<std::string> calls_;
};

TEST_F(AccountRowTest, OffersConnectingAlwaysAndDisconnectingWhileConnected) {
  // The chat case is connected on purpose: it shows that the product alone rules out both usage
  // buttons.
  const struct {
    Product product;
    bool connected;
    std::vector<QString> buttons;
  } cases[] = {
      {Product::chat, true, {"Open Cursor R&D"}},
      {Product::claude, false, {"Connect usage…", "Open Cursor R&D"}},
      {Product::cursor, true, {"Connect usage…", "Disconnect", "Open Cursor R&D"}},
  };
  for (const auto& test : cases) {
    profile_->product = test.product;
    connected_ = test.connected;
    // The row lives until the end of this statement, so each case builds its own from the members
    // just set.
    EXPECT_EQ(buttons(*row()), test.buttons) << rawValue(test.product);
  }
  // Relies on what the last case left behind, a connected cursor profile, which is what makes the
  // Disconnect button available here.
  auto shown = row();
  EXPECT_NE(label(*shown, "Cursor account"), nullptr);
  click(*shown, "Connect usage…");
  click(*shown, "Disconnect");
  click(*shown, "Open Cursor R&D");
  shown->findChild<QToolButton*>()->click();
  // The order proves that each button reached its own callback, and the names prove that the
  // selected profile was handed over.
  EXPECT_EQ(calls_,
            (std::vector<std::string>{"connect Cursor R&D", "disconnect Cursor R&D", "open Cursor R&D", "refresh"}));
  EXPECT_EQ(shown->findChild<QToolButton*>()->toolTip(), "Refresh native usage");
}

// The header names the product after its application's mark, tinted like its text; a
// product whose application ships no mark shows the text alone.
TEST_F(AccountRowTest, TheHeaderCarriesTheProductsMark) {
  // markedProduct_ is claude, so the callback returns a drawn mark for the first pair and a null
  // image for the second.
  for (const auto& [product, marked] : {std::pair{Product::claude, true}, {Product::cursor, false}}) {
    profile_->product = product;
    const auto shown = row();
    const auto* header = shown->findChild<PlatformLabel*>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->textLabel()->text(), QString::fromUtf8(rawValue(product)) + " account");
    EXPECT_EQ(header->showsMark(), marked) << rawValue(product);
  }
}

TEST_F(AccountRowTest, ShowsTheLimitsAndCountsTheirResetsDown) {
  // Weekly has a reset 30 seconds ahead, which rounds up to "in 1m", and 42.5 percent, which
  // rounds to "43%". Session has no reset and carries a count text, so one reading covers both
  // kinds of row.
  reading_ = Reading{.limits = {{.id = "Weekly", .name = "Weekly", .percent = 42.5, .reset = kNow.addSecs(30)},
                                {.id = "Session", .name = "Session", .percent = 10, .countText = "3 of 50 messages"}},
                     .email = "ada@example.com"};
  status_ = "Connected";
  auto shown = row();
  QLabel* email = label(*shown, "ada@example.com");
  ASSERT_NE(email, nullptr);
  EXPECT_TRUE(email->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_NE(label(*shown, "Connected"), nullptr);
  EXPECT_NE(label(*shown, "43%"), nullptr);
  EXPECT_NE(label(*shown, "in 1m"), nullptr);
  EXPECT_NE(label(*shown, "3 of 50 messages"), nullptr);
  QLabel* unknown = label(*shown, "No reset time");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->toolTip(), "Reset time unavailable");
  EXPECT_EQ(shown->findChildren<QProgressBar*>().size(), 2);
  // Neither limit is due yet, so no bar may be dimmed.
  for (const QProgressBar* bar : shown->findChildren<QProgressBar*>()) EXPECT_EQ(bar->graphicsEffect(), nullptr);

  // The reset passes with nothing else changing.
  now_ = kNow.addSecs(30);
  // refresh() is not called here; the timer alone has to pick up the new time. The 5 seconds are
  // an upper bound for slow machines, as the wait ends as soon as the text appears.
  ASSERT_TRUE(QTest::qWaitFor([&] { return label(*shown, "Reset due") != nullptr; }, 5000));
  EXPECT_NE(label(*shown, "—"), nullptr);
  EXPECT_EQ(label(*shown, "43%"), nullptr);
  // Bars are found in the order they were created, so the first belongs to Weekly, the limit whose
  // reset has passed.
  const auto* dim = qobject_cast<QGraphicsOpacityEffect*>(shown->findChildren<QProgressBar*>().at(0)->graphicsEffect());
  ASSERT_NE(dim, nullptr);
  EXPECT_DOUBLE_EQ(dim->opacity(), 0.35);
}

TEST_F(AccountRowTest, Screenshot) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  profile_ = LiveProfile{.product = Product::claude, .name = "Claude"};
  connected_ = true;
  status_ = "Connected";
  // The three limits show the three looks of a row: 135 minutes left read "in 2h 15m", 3 days and
  // 4 hours read "in 3d 4h", and a reset one minute past gives the dimmed bar with a dash.
  reading_ = Reading{
      .limits =
          {{.id = "Session", .name = "Session", .percent = 12, .reset = kNow.addSecs(135LL * 60)},
           {.id = "Weekly", .name = "Weekly", .percent = 42.5, .reset = kNow.addSecs(3LL * 86400 + 4LL * 3600)},
           {.id = "Opus", .name = "Opus", .percent = 80, .reset = kNow.addSecs(-60), .countText = "40 of 50 messages"}},
      .email = "ada@example.com"};
  auto shown = row();
  shown->resize(320, shown->sizeHint().height());
  shown->move(40, 40);
  shown->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
  // Gives the exposed window a moment to be drawn before the picture is taken.
  QTest::qWait(100);
  testing::keepScreenshot(shown->frameGeometry().adjusted(-5, -5, 5, 5), "account-row");
}

}  // namespace
}  // namespace kd
