#include "live/badges/views/BadgeInspector.h"

#include "artwork/controls/ControlTesting.h"
#include "dock/overlay/DockBadge.h"
#include "live/badges/views/BadgeSwatch.h"
#include "live/badges/views/Stepper.h"
#include "platform/MediaTime.h"
#include "platform/StandInDesktop.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <vector>

namespace kd {
namespace {

struct BadgeInspectorTest : ::testing::Test {
  BadgeInspectorTest() : desktop(clock), defaults(folder.file("defaults.json")), alignment(defaults) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  ~BadgeInspectorTest() override { QLocale::setDefault(QLocale::c()); }

  std::unique_ptr<BadgeInspector> make(std::optional<std::int64_t> sampleCount = std::nullopt) {
    auto inspector = std::make_unique<BadgeInspector>(
        options.binding(), sampleCount, [this] { ++previews; }, alignment, desktop.motion());
    inspector->setNow([] { return QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10), Qt::UTC); });
    return inspector;
  }
  void setReduceMotion(bool on) { testing::setReduceMotion(desktop, on); }
  static void enter(QWidget* widget) {
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(widget, &event);
  }
  static void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
  }

  platform::ManualClock clock;
  platform::StandInDesktop desktop;
  testing::TestFolder folder;
  UserDefaults defaults;
  dock::DockBadgeAlignment alignment;
  testing::BoundValue<BadgeOptions> options;
  int previews = 0;
};

TEST_F(BadgeInspectorTest, OffersTheTenEffectsInOrderAndMarksTheChosenOne) {
  options.value.effect = BadgeEffect::smoke;
  auto inspector = make();
  const char* names[] = {"Off", "Fire", "Sun", "Smoke", "Red Drip", "Red Glow", "Wax Seal", "Pulse", "Ripple", "Glint"};
  int row = 0;
  for (const auto& effectCase : kBadgeEffectCases) {
    QAbstractButton* cell = inspector->cell(effectCase.value);
    EXPECT_EQ(cell->accessibleName(), names[row]);
    EXPECT_EQ(cell->isChecked(), effectCase.value == BadgeEffect::smoke) << names[row];
    ++row;
  }
}

TEST_F(BadgeInspectorTest, TheControlsShowOnlyOnceAnEffectIsChosen) {
  auto inspector = make();
  inspector->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector.get()));
  EXPECT_TRUE(inspector->controls()->isHidden());
  EXPECT_EQ(inspector->example(), nullptr);

  // Ripple on pristine options: its own trigger shows, none is stored.
  QTest::mouseClick(inspector->cell(BadgeEffect::ripple), Qt::LeftButton);
  EXPECT_FALSE(inspector->controls()->isHidden());
  ASSERT_EQ(options.writes.size(), 1u);
  EXPECT_EQ(options.value, (BadgeOptions{.effect = BadgeEffect::ripple}));
  EXPECT_EQ(inspector->trigger()->currentText(), "On count increase");
  EXPECT_EQ(inspector->previewButton()->text(), "Preview badge increase");

  QTest::mouseClick(inspector->cell(BadgeEffect::fire), Qt::LeftButton);
  EXPECT_EQ(inspector->trigger()->currentText(), "While at or above threshold");
  EXPECT_EQ(inspector->previewButton()->text(), "Preview badge effect");
  QTest::mouseClick(inspector->previewButton(), Qt::LeftButton);
  EXPECT_EQ(previews, 1);

  QTest::mouseClick(inspector->cell(BadgeEffect::off), Qt::LeftButton);
  EXPECT_TRUE(inspector->controls()->isHidden());
}

TEST_F(BadgeInspectorTest, TheExampleCountReadsInTheLocalesFormat) {
  auto inspector = make(1234);
  ASSERT_NE(inspector->example(), nullptr);
  EXPECT_EQ(inspector->example()->text(), "Example badge: 1,234 unread");
}

// Each interaction writes one whole value through the binding.
TEST_F(BadgeInspectorTest, EachControlWritesItsFieldThroughTheBinding) {
  const BadgeOptions start{.effect = BadgeEffect::ripple, .threshold = 5};
  const struct {
    const char* name;
    std::function<void(BadgeInspector&)> act;
    BadgeOptions stored;
  } cases[] = {
      {"typing 0 stores 0",
       [](BadgeInspector& i) {
         i.thresholdField()->setFocus();
         i.thresholdField()->selectAll();
         QTest::keyClicks(i.thresholdField(), "0");
         QTest::keyClick(i.thresholdField(), Qt::Key_Return);
       },
       {.effect = BadgeEffect::ripple, .threshold = 0}},
      {"typing a grouped number",
       [](BadgeInspector& i) {
         i.thresholdField()->selectAll();
         QTest::keyClicks(i.thresholdField(), "1,200");
         QTest::keyClick(i.thresholdField(), Qt::Key_Return);
       },
       {.effect = BadgeEffect::ripple, .threshold = 1200}},
      {"stepping up",
       [](BadgeInspector& i) { QTest::mouseClick(i.thresholdStepper()->up(), Qt::LeftButton); },
       {.effect = BadgeEffect::ripple, .threshold = 6}},
      {"picking the trigger that is already shown stores it",
       [](BadgeInspector& i) { emit i.trigger()->activated(i.trigger()->findText("On count increase")); },
       {.effect = BadgeEffect::ripple, .threshold = 5, .trigger = BadgeTrigger::increase}},
      {"switching growth off",
       [](BadgeInspector& i) { QTest::mouseClick(i.grows(), Qt::LeftButton); },
       {.effect = BadgeEffect::ripple, .threshold = 5, .growsWithCount = false}},
  };
  for (const auto& c : cases) {
    options = {start, {}};
    auto inspector = make();
    inspector->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector.get()));
    EXPECT_TRUE(inspector->grows()->isChecked()) << "unset grows";
    c.act(*inspector);
    ASSERT_EQ(options.writes.size(), 1u) << c.name;
    EXPECT_EQ(options.value, c.stored) << c.name;
  }
}

TEST_F(BadgeInspectorTest, TheThresholdStepperStopsAtOne) {
  options.value = {.effect = BadgeEffect::fire, .threshold = 0};
  auto inspector = make();
  EXPECT_FALSE(inspector->thresholdStepper()->down()->isEnabled());
  QTest::mouseClick(inspector->thresholdStepper()->up(), Qt::LeftButton);
  EXPECT_EQ(options.value.threshold, 1);
  EXPECT_FALSE(inspector->thresholdStepper()->down()->isEnabled());
}

TEST_F(BadgeInspectorTest, TheAlignmentStepperMovesEveryBadgeEffect) {
  EXPECT_EQ(BadgeInspector::alignmentText(0), "Dock alignment: Default");
  EXPECT_EQ(BadgeInspector::alignmentText(-3), "Dock alignment: 3 pt up");
  EXPECT_EQ(BadgeInspector::alignmentText(12), "Dock alignment: 12 pt down");

  options.value.effect = BadgeEffect::fire;
  auto inspector = make();
  EXPECT_EQ(inspector->alignmentLabel()->text(), "Dock alignment: Default");
  EXPECT_EQ(inspector->alignmentLabel()->toolTip(), "Move badge effects up or down for all apps on this computer.");
  for (int i = 0; i < 14; ++i) QTest::mouseClick(inspector->alignmentStepper()->up(), Qt::LeftButton);
  EXPECT_EQ(alignment.points(), 12) << "stops at 12";
  EXPECT_EQ(inspector->alignmentLabel()->text(), "Dock alignment: 12 pt down");
  EXPECT_EQ(UserDefaults(folder.file("defaults.json")).get(dock::kDockBadgeVerticalOffsetPoints), 12);
  alignment.setPoints(-12);
  EXPECT_EQ(inspector->alignmentLabel()->text(), "Dock alignment: 12 pt up") << "follows changes made elsewhere";
  QTest::mouseClick(inspector->alignmentStepper()->down(), Qt::LeftButton);
  EXPECT_EQ(alignment.points(), -12) << "stops at −12";
  EXPECT_TRUE(options.writes.empty()) << "the alignment is not part of the options";
}

TEST(BadgeSwatchTime, CountsFromTheReferenceDateModulo2048) {
  const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
  const struct {
    QDateTime date;
    bool reduce;
    double time;
  } cases[] = {
      {reference.addMSecs(10'500), false, 10.5},
      {reference.addSecs(2050), false, 2},
      {reference.addSecs(-1), false, 2047},
      {reference.addSecs(10), true, 0.65},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(swatchTime(c.date, c.reduce), c.time) << c.date.toString().toStdString();
}

TEST_F(BadgeInspectorTest, OnlyTheChosenAndTheHoveredSwatchAnimate) {
  options.value.effect = BadgeEffect::fire;
  auto inspector = make();
  auto animating = [&] {
    std::vector<BadgeEffect> moving;
    for (const auto& c : kBadgeEffectCases) {
      if (inspector->animates(c.value)) moving.push_back(c.value);
    }
    return moving;
  };
  EXPECT_EQ(animating(), std::vector{BadgeEffect::fire});
  EXPECT_DOUBLE_EQ(inspector->swatch(BadgeEffect::fire)->time(), 10);

  // Into "Sun" straight from "Fire", the two events in either order.
  enter(inspector->cell(BadgeEffect::sun));
  leave(inspector->cell(BadgeEffect::fire));
  EXPECT_EQ(animating(), (std::vector{BadgeEffect::fire, BadgeEffect::sun}));
  leave(inspector->cell(BadgeEffect::sun));
  enter(inspector->cell(BadgeEffect::smoke));
  EXPECT_EQ(inspector->hover(), BadgeEffect::smoke);

  enter(inspector->cell(BadgeEffect::wax));
  enter(inspector->cell(BadgeEffect::off));
  EXPECT_EQ(animating(), std::vector{BadgeEffect::fire}) << "the wax seal and Off never move";

  setReduceMotion(true);
  EXPECT_TRUE(animating().empty());
  for (const auto& c : kBadgeEffectCases) EXPECT_DOUBLE_EQ(inspector->swatch(c.value)->time(), 0.65);
}

TEST_F(BadgeInspectorTest, Screenshot) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  options.value = {.effect = BadgeEffect::fire, .threshold = 3};
  auto inspector = make(1234);
  inspector->setNow([] { return QDateTime::currentDateTimeUtc(); });
  inspector->resize(320, 560);
  inspector->move(40, 40);
  inspector->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector.get()));
  enter(inspector->cell(BadgeEffect::drip));
  QTest::qWait(150);
  testing::keepScreenshot(inspector->frameGeometry().adjusted(-5, -5, 5, 5), "badge-inspector");
}

}  // namespace
}  // namespace kd
