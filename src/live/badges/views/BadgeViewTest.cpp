/*
 * Checks the badge from its arithmetic up to its behaviour over a host widget. The first tests
 * call the plate and text functions directly and inspect pixels of rendered images, with no
 * window. The EditorDockBadgeTest cases then drive a badge laid over a 200 by 200 host through
 * setState, with a manual clock, so elapsed time is exact. The last test puts four badges in a
 * real window and keeps a screenshot.
 */
#include "live/badges/views/BadgeView.h"
#include "live/badges/views/EditorDockBadge.h"

#include "artwork/controls/ControlTesting.h"
#include "platform/MediaTime.h"
#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCursor>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

namespace kd {
namespace {

// Holds US English as the default locale for the length of a scope, so that grouping is
// predictable. The destructor sets the C locale rather than the one in force before, so nesting
// two of these would end the outer one's effect early.
struct EnglishLocale {
  EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  ~EnglishLocale() { QLocale::setDefault(QLocale::c()); }
};

TEST(BadgePlate, SitsAtTheIconsTopRightAsWideAsItsText) {
  // A view of 132 points: the icon's side u is 100.
  const QRectF bounds(0, 0, 132, 132);
  // The right edge is 66 + 47.4 = 113.4 and the top 66 - 48.6 = 17.4. For the switcher they are 66
  // + 49.5 = 115.5 and 66 - 50 = 16. Text 50 wide gains a margin of 8, giving 58.
  const struct {
    const char* name;
    double textWidth;
    bool switcher;
    QRectF plate;
  } cases[] = {
      {"one digit: round", 10, false, {113.4 - 37, 17.4, 37, 37}},
      {"wider text", 50, false, {113.4 - 58, 17.4, 58, 37}},
      {"never wider than the icon", 500, false, {113.4 - 100, 17.4, 100, 37}},
      {"switcher: taller, further out", 10, true, {115.5 - 38.8, 16, 38.8, 38.8}},
  };
  for (const auto& c : cases) {
    const QRectF plate = badgePlate(bounds, c.textWidth, c.switcher);
    EXPECT_NEAR(plate.left(), c.plate.left(), 1e-9) << c.name;
    EXPECT_NEAR(plate.top(), c.plate.top(), 1e-9) << c.name;
    EXPECT_NEAR(plate.width(), c.plate.width(), 1e-9) << c.name;
    EXPECT_NEAR(plate.height(), c.plate.height(), 1e-9) << c.name;
  }
}

TEST(BadgeText, ShowsTheLocalesGroupingButSpeaksPlainDigits) {
  EnglishLocale english;
  EXPECT_EQ(badgeCountText(12345), "12,345");
  EXPECT_EQ(badgeSpokenLabel({.count = 12345}), "Dock badge, 12345");
  EXPECT_EQ(badgeSpokenLabel({.count = 7, .sample = true}), "Example badge, 7");
}

// The match is exact, alpha included, so it holds only for a pixel wholly inside the plate; a
// blended edge pixel fails.
bool isBadgeRed(QRgb pixel) { return QColor::fromRgba(pixel) == kBadgeRed; }

// Whether anything is drawn in `area` of `image`.
bool anyInk(const QImage& image, const QRect& area) {
  // QRect's bottom and right are the last row and column inside it, hence <= in both loops.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 0) return true;
    }
  }
  return false;
}

// Drawn into an image, as a share card does: the plate, the effect around it and never
// over it, and the wax seal covering the plate.
TEST(BadgeViewImage, PaintsThePlateAndTheEffectAroundIt) {
  const int side = 264;  // u = 200
  BadgeView view;
  view.state = {.count = 3};
  const QImage plain = view.render(side);
  // A text width of 0 gives the round plate, 74 pixels high here, which is also what a single
  // digit gets as long as it is no wider than 58.
  const QRectF plate = badgePlate(QRectF(0, 0, side, side), 0, false);
  // About 15 pixels in from the plate's left edge at mid-height: far enough in to be solid red,
  // and left of the centred digit.
  const QPoint plateEdge(qRound(plate.left() + 0.2 * plate.height()), qRound(plate.center().y()));
  // A band just above the plate, where flames rise.
  const QRect above =
      QRectF(plate.left(), plate.top() - 0.2 * plate.height(), plate.width(), 0.15 * plate.height()).toAlignedRect();
  EXPECT_TRUE(isBadgeRed(plain.pixel(plateEdge)));
  EXPECT_FALSE(anyInk(plain, above)) << "no effect at heat 0";
  EXPECT_EQ(qAlpha(plain.pixel(10, 250)), 0);

  view.state = {.count = 3, .effect = BadgeEffect::fire, .heat = 1};
  view.time = 1;
  const QImage fire = view.render(side);
  EXPECT_TRUE(anyInk(fire, above)) << "flames above the plate";
  EXPECT_TRUE(isBadgeRed(fire.pixel(plateEdge))) << "the plate stays clear";

  view.state = {.count = 3, .effect = BadgeEffect::wax, .heat = 1};
  const QImage wax = view.render(side);
  EXPECT_FALSE(isBadgeRed(wax.pixel(plateEdge))) << "the seal covers the plate";

  view.state = {};
  const QImage none = view.render(side);
  EXPECT_EQ(none.size(), QSize(side, side));
  EXPECT_FALSE(anyInk(none, none.rect())) << "count 0 draws nothing";
}

// Counts the presses that reach it, which shows whether a badge lying on top lets them through.
class HostWidget : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Members are destroyed in reverse order, so the host goes before the desktop and the clock that
// were handed over together with it. The clock comes before the desktop because the desktop is
// built on it.
struct EditorDockBadgeTest : ::testing::Test {
  EditorDockBadgeTest() : desktop(clock) {
    host.resize(200, 200);
    badge = previewDockBadge(host, 100, clock, desktop.motion());
  }
  void setReduceMotion(bool on) { testing::setReduceMotion(desktop, on); }
  platform::ManualClock clock;
  platform::StandInDesktop desktop;
  HostWidget host;
  EditorDockBadge* badge;
};

TEST_F(EditorDockBadgeTest, BelowCountOneAddsNothing) {
  // Taken before any badge is shown, so the last check proves that the accessible child went away
  // with the view.
  const int children = QAccessible::queryAccessibleInterface(&host)->childCount();
  EXPECT_EQ(badge->view(), nullptr);
  badge->setState({.count = 2});
  ASSERT_NE(badge->view(), nullptr);
  badge->setState({.count = 0, .effect = BadgeEffect::fire, .heat = 1});
  EXPECT_EQ(badge->view(), nullptr);
  EXPECT_TRUE(host.findChildren<BadgeView*>().isEmpty());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&host)->childCount(), children);
}

TEST_F(EditorDockBadgeTest, LiesCentredOverThePreviewAndLetsClicksThrough) {
  EnglishLocale english;
  badge->setState({.count = 12345});
  BadgeView* view = badge->view();
  ASSERT_NE(view, nullptr);
  // The view is 1.32 × 100 = 132 wide, leaving (200 - 132) / 2 = 34 on each side. At side 50 it is
  // 66 wide, leaving 67.
  EXPECT_EQ(view->geometry(), QRect(34, 34, 132, 132));
  EXPECT_EQ(view->accessibleName(), "Dock badge, 12345");
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(view);
  EXPECT_EQ(element->childCount(), 0);
  badge->setSide(50);
  EXPECT_EQ(view->geometry(), QRect(67, 67, 66, 66));

  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // Sent to the window rather than to the host widget, so Qt itself picks the widget under (100,
  // 100), a point the badge view covers.
  QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(host.presses, 1) << "the click reaches the preview underneath";
}

// The frame timer runs only while something can move.
TEST_F(EditorDockBadgeTest, AnimatesOnlyWhileAnEffectMoves) {
  const struct {
    const char* name;
    EditorBadgeState state;
    bool reduce;
    bool animating;
  } cases[] = {
      {"fire", {.count = 3, .effect = BadgeEffect::fire, .heat = 0.5}, false, true},
      {"heat 0", {.count = 3, .effect = BadgeEffect::fire, .heat = 0}, false, false},
      {"off", {.count = 3, .effect = BadgeEffect::off, .heat = 1}, false, false},
      {"wax seal", {.count = 3, .effect = BadgeEffect::wax, .heat = 1}, false, false},
      {"Reduce Motion", {.count = 3, .effect = BadgeEffect::drip, .heat = 1}, true, false},
      {"no badge", {.count = 0, .effect = BadgeEffect::fire, .heat = 1}, false, false},
  };
  for (const auto& c : cases) {
    setReduceMotion(c.reduce);
    badge->setState(c.state);
    EXPECT_EQ(badge->animating(), c.animating) << c.name;
  }
  // Turning Reduce Motion off in the desktop starts the frames again.
  setReduceMotion(true);
  // Glint at full heat would move, so Reduce Motion alone holds it still. No setState follows the
  // change below, so the badge has to react to the desktop's setting itself.
  badge->setState({.count = 3, .effect = BadgeEffect::glint, .heat = 1});
  EXPECT_FALSE(badge->animating());
  setReduceMotion(false);
  EXPECT_TRUE(badge->animating());
}

TEST_F(EditorDockBadgeTest, TheTimeRunsFromTheStateStartOrStandsStillUnderReduceMotion) {
  badge->setState({.count = 3, .effect = BadgeEffect::fire, .heat = 1, .start = clock.mediaTime() - 2});
  EXPECT_DOUBLE_EQ(badge->view()->time, 2);
  clock.advance(0.25);
  // The manual clock moves only when told to, and tick carries its new time into the view.
  badge->tick();
  EXPECT_DOUBLE_EQ(badge->view()->time, 2.25);
  badge->setState({.count = 3, .effect = BadgeEffect::fire, .heat = 1, .start = clock.mediaTime() + 5});
  EXPECT_EQ(badge->view()->time, 0) << "never below 0";
  // The start still lies 5 seconds ahead, yet the time becomes 0.4: under Reduce Motion it is a
  // fixed value that does not depend on the start.
  setReduceMotion(true);
  EXPECT_DOUBLE_EQ(badge->view()->time, 0.4);
}

// Moving the pointer sideways over a fire badge bends the flames; under Reduce Motion
// the pointer moves nothing.
TEST_F(EditorDockBadgeTest, ThePointerBendsTheFlames) {
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  for (const bool reduce : {false, true}) {
    setReduceMotion(reduce);
    // An empty state drops the view, so each pass begins with a new one and the second cannot
    // inherit the gust of the first.
    badge->setState({});
    badge->setState({.count = 3, .effect = BadgeEffect::fire, .heat = 1});
    BadgeView* view = badge->view();
    ASSERT_NE(view, nullptr);
    const QRectF plate = badgePlate(view->rect(), 0, false);
    for (int step = 0; step < 4; ++step) {
      // The plate's left edge is at 76.4, so the pointer visits x = 66, 78, 90 and 102 in the
      // view: 12 pixels every 0.05 s, always to the right.
      QCursor::setPos(view->mapToGlobal(QPoint(qRound(plate.left()) - 10 + 12 * step, qRound(plate.center().y()))));
      clock.advance(0.05);
      // The pointer is sampled while painting. repaint paints at once, whereas update could merge
      // the four steps into one.
      view->repaint();
    }
    if (reduce) {
      EXPECT_EQ(view->draft.gust, 0);
    } else {
      EXPECT_GT(view->draft.gust, 0) << "the flames lean the way the pointer moves";
    }
  }
}

// A blue rounded icon of 100 points in the middle, as a preview shows one.
class IconStandIn : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(58, 123, 213));
    painter.drawRoundedRect(QRectF(width() / 2.0 - 50, height() / 2.0 - 50, 100, 100), 22, 22);
  }
};

TEST(BadgeScreenshot, SampleBadges) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  EnglishLocale english;
  platform::ManualClock clock;
  platform::StandInDesktop desktop(clock);
  QWidget window;
  const EditorBadgeState states[] = {
      {.count = 3},
      {.count = 12345, .effect = BadgeEffect::fire, .heat = 1},
      {.count = 8, .effect = BadgeEffect::wax, .heat = 1},
      {.count = 42, .effect = BadgeEffect::drip, .heat = 0.8},
  };
  int x = 10;
  for (const auto& state : states) {
    // The window owns the icon through setParent. It is declared after the clock and the desktop,
    // so it is destroyed before them.
    auto* icon = new IconStandIn;
    icon->setParent(&window);
    icon->setGeometry(x, 20, 140, 140);
    auto* badge = previewDockBadge(*icon, 100, clock, desktop.motion());
    badge->setState(state);
    badge->tick();
    // Icons 140 wide stand 160 apart, at 10, 170, 330 and 490. x ends at 650, which becomes the
    // window's width.
    x += 160;
  }
  window.resize(x, 180);
  window.move(40, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(100);
  testing::keepScreenshot(window.frameGeometry().adjusted(-5, -5, 5, 5), "badge-sample");
}

}  // namespace
}  // namespace kd
