/*
 * Drives the picker through its own widgets, with clicks on segments, colours picked in wells and
 * key presses, and checks the paint that arrives in BoundPaint. That struct plays the owner: its
 * binding reads and replaces `value` and logs the writes. A test that changes `value` directly
 * must call refresh(), since nothing tells the picker. Fields are looked up by the text they show,
 * so the lookups depend on the current fill. The last test takes a screenshot and needs an X
 * display.
 */
#include "artwork/controls/PaintPicker.h"

#include "artwork/controls/ColorWell.h"
#include "artwork/controls/ControlTesting.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace kd {
namespace {

using testing::pick;

// The paint the picker is bound to, and every write it received.
struct BoundPaint {
  AnimationTint value;
  std::vector<AnimationTint> writes;
  // Both functions capture `this`, so the struct must stay in place and outlive the picker; the
  // tests declare it first for that reason to hold.
  Binding<AnimationTint> binding() {
    return {[this] { return value; },
            [this](const AnimationTint& paint) {
              value = paint;
              writes.push_back(paint);
            }};
  }
};

// Matches the exact text and returns null when no button has it.
QPushButton* segment(const QWidget& picker, const QString& text) {
  for (auto* button : picker.findChildren<QPushButton*>()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

// The titles of the fields shown, top to bottom (those in an open popover included).
std::vector<QString> shownFields(const PaintPicker& picker) {
  std::vector<QString> titles;
  for (auto* widget : picker.findChildren<QWidget*>()) {
    // Asks about visibility relative to the picker, which leaves out rows that refresh() has
    // hidden, whether or not the window is on screen.
    if (!widget->isVisibleTo(&picker)) continue;
    // The segmented picker shows no title of its own, so it is recognised by its accessible name.
    if (widget->accessibleName() == "Fill") titles.push_back("Fill");
    if (auto* well = qobject_cast<ColorWell*>(widget)) titles.push_back(well->title());
    if (auto* box = qobject_cast<QComboBox*>(widget)) titles.push_back(box->accessibleName());
  }
  return titles;
}

// The first well is titled "Color" for a solid and "Start" for a gradient, so the title to ask for
// changes with the fill. Null means no well has it now.
ColorWell* well(const PaintPicker& picker, const QString& title) {
  for (auto* w : picker.findChildren<ColorWell*>()) {
    if (w->title() == title) return w;
  }
  return nullptr;
}

TEST(PaintPicker, GradientStartsFromAContrastingEnd) {
  struct Case {
    AnimationTint start;
    GradientStop end;
  };
  // White and black take the low and high values throughout; the last case mixes them to show that
  // components are judged separately.
  const Case cases[] = {
      {{1, 1, 1, {}, {}}, {0.18, 0.35, 0.65}},
      {{0, 0, 0, {}, {}}, {0.88, 0.82, 0.98}},
      {{0.5, 0.5, 0.5, {}, {}}, {0.88, 0.82, 0.98}},  // exactly 0.5 is not above it
      {{0.9, 0.2, 0.51, {}, {}}, {0.18, 0.82, 0.65}},
  };
  for (const Case& c : cases) EXPECT_EQ(PaintPicker::contrastingEnd(c.start), c.end);
}

TEST(PaintPicker, SwitchingFillComputesANewEndAndKeepsTheDirection) {
  // Starts with a direction other than the default diagonal, so losing it on a switch would show.
  BoundPaint paint{{1, 1, 1, {}, GradientDirection::down}, {}};
  PaintPicker picker("Usage", paint.binding(), true);
  picker.show();

  QTest::mouseClick(segment(picker, "Gradient"), Qt::LeftButton);
  EXPECT_EQ(paint.value, (AnimationTint{1, 1, 1, GradientStop{0.18, 0.35, 0.65}, GradientDirection::down}));

  // An edited end is not restored by switching away and back.
  pick(*well(picker, "End"), QColor::fromRgbF(0.2f, 0.4f, 0.6f));
  // Red drops to 0 so that the next computed end differs from the first one: 0.88 in red instead
  // of 0.18.
  paint.value.red = 0;
  picker.refresh();
  QTest::mouseClick(segment(picker, "Solid"), Qt::LeftButton);
  EXPECT_EQ(paint.value, (AnimationTint{0, 1, 1, {}, GradientDirection::down}));
  QTest::mouseClick(segment(picker, "Gradient"), Qt::LeftButton);
  // Red 0 gives 0.88, while green and blue are still 1 and give 0.35 and 0.65. This is neither the
  // edited end nor the first computed one.
  EXPECT_EQ(paint.value.end, (GradientStop{0.88, 0.35, 0.65}));

  // Choosing the fill it already has writes nothing.
  const std::size_t writes = paint.writes.size();
  QTest::mouseClick(segment(picker, "Gradient"), Qt::LeftButton);
  EXPECT_EQ(paint.writes.size(), writes);
  // The pressed segment must also stay checked, though no write led to a refresh.
  EXPECT_TRUE(segment(picker, "Gradient")->isChecked());
  EXPECT_FALSE(segment(picker, "Solid")->isChecked());
}

TEST(PaintPicker, ShowsTwoFieldsForASolidAndFourForAGradient) {
  BoundPaint paint;
  PaintPicker picker("Tint", paint.binding(), true);
  picker.show();
  // A default paint has no end colour, so it counts as solid.
  EXPECT_EQ(shownFields(picker), (std::vector<QString>{"Fill", "Color"}));
  // Any end colour makes the paint a gradient, even black; what counts is that a value is present.
  paint.value.end = GradientStop{0, 0, 0};
  picker.refresh();
  EXPECT_EQ(shownFields(picker), (std::vector<QString>{"Fill", "Start", "End", "Direction"}));
}

TEST(PaintPicker, AMissingDirectionShowsDiagonalUntilOneIsPicked) {
  BoundPaint paint{{1, 0, 0, GradientStop{0, 0, 1}, {}}, {}};
  PaintPicker picker("Fill colour", paint.binding(), true);
  picker.show();
  auto* direction = picker.findChild<QComboBox*>();
  EXPECT_EQ(direction->currentText(), "Diagonal");
  EXPECT_EQ(direction->count(), 3);
  EXPECT_EQ(direction->itemText(0), "Across");

  pick(*well(picker, "Start"), Qt::green);
  // The box shows "Diagonal", but editing another field must not store that default in the paint.
  EXPECT_FALSE(paint.value.gradientDirection.has_value());

  direction->setFocus();
  QTest::keyClick(direction, Qt::Key_Up);  // from "Diagonal" to "Down"
  EXPECT_EQ(paint.value.gradientDirection, GradientDirection::down);
  // Changing the direction rewrites the whole paint, so the end colour has to come through
  // unchanged.
  EXPECT_EQ(paint.value.end, (GradientStop{0, 0, 1}));
}

TEST(PaintPicker, WellsStoreOpaqueColours) {
  BoundPaint paint{{1, 1, 1, GradientStop{0, 0, 0}, GradientDirection::across}, {}};
  PaintPicker picker("Tint", paint.binding(), true);
  picker.show();

  // The components divide evenly by 255, 51 / 255 being 0.2, which allows an exact comparison; the
  // alpha of 40 must vanish.
  pick(*well(picker, "Start"), QColor(51, 102, 153, 40));
  EXPECT_EQ(paint.value, (AnimationTint{0.2, 0.4, 0.6, GradientStop{0, 0, 0}, GradientDirection::across}));
  pick(*well(picker, "End"), QColor(255, 0, 51, 0));
  EXPECT_EQ(paint.value.end, (GradientStop{1, 0, 0.2}));
  // Picked with alpha 0, the colour comes back opaque in the well, because refresh() reloads it
  // from the stored components.
  EXPECT_EQ(well(picker, "End")->color(), QColor(255, 0, 51));
}

TEST(PaintPicker, TheSwatchOpensTheFieldsInAPopover) {
  BoundPaint paint{{1, 0, 0, GradientStop{0, 0, 1}, {}}, {}};
  QWidget window;
  auto* picker = new PaintPicker("Countdown colour", paint.binding(), false, &window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  QAbstractButton* swatch = picker->swatch();
  EXPECT_EQ(swatch->size(), QSize(39, 18));
  EXPECT_EQ(swatch->accessibleName(), "Countdown colour");
  EXPECT_EQ(swatch->toolTip(), "Countdown colour");
  // Without a direction the paint runs from the top-left corner to the bottom-right one.
  const QImage face = swatch->grab().toImage();
  // Samples a few pixels in from the corners, as the rounded corners leave the outermost pixels
  // unpainted. Red is the start and blue the end.
  EXPECT_GT(qRed(face.pixel(3, 3)), 200);
  EXPECT_GT(qBlue(face.pixel(35, 14)), 200);

  EXPECT_FALSE(picker->isOpen());
  QTest::mouseClick(swatch, Qt::LeftButton);
  ASSERT_TRUE(picker->isOpen());
  QFrame* popover = picker->popover();
  EXPECT_TRUE(popover->isVisible());
  EXPECT_EQ(popover->width(), 230);
  EXPECT_EQ(popover->findChild<QLabel*>()->text(), "Countdown colour");
  EXPECT_EQ(shownFields(*picker), (std::vector<QString>{"Fill", "Start", "End", "Direction"}));

  // Escape closes the popup without going through toggleOpen(), so isOpen() turning false shows
  // that the event filter saw it hide.
  QTest::keyClick(popover, Qt::Key_Escape);
  EXPECT_FALSE(popover->isVisible());
  EXPECT_FALSE(picker->isOpen());
  // One press must reopen it; with `open_` still set, the press would hide the popover instead.
  QTest::mouseClick(swatch, Qt::LeftButton);
  EXPECT_TRUE(picker->isOpen());
  // A colour panel opened from the popover outlives it and keeps editing the paint.
  ColorWell* start = well(*picker, "Start");
  pick(*start, Qt::green);
  popover->close();
  EXPECT_FALSE(picker->isOpen());
  ASSERT_NE(start->panel(), nullptr);
  // Green had set red and blue to 0, so finding both at 1 proves that the panel's change was
  // written after the popover closed.
  start->panel()->setCurrentColor(Qt::white);
  EXPECT_EQ(paint.value.red, 1);
  EXPECT_EQ(paint.value.blue, 1);
}

TEST(PaintPickerScreenshot, InlineAndPopover) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  BoundPaint gradient{{0.95, 0.45, 0.2, GradientStop{0.48, 0.31, 0.96}, GradientDirection::across}, {}};
  BoundPaint solid{{0.2, 0.6, 0.9, {}, {}}, {}};
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  // Created without a parent; the layout hands it to the window, which then owns it.
  layout->addWidget(new PaintPicker("Usage fill", gradient.binding(), true));
  auto* swatch = new PaintPicker("Countdown colour", solid.binding(), false);
  layout->addWidget(swatch);
  layout->addStretch();
  window.resize(260, 200);
  window.move(40, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(swatch->swatch(), Qt::LeftButton);
  // The popover is a separate window, so the wait for the main window does not cover it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(swatch->popover()));
  QTest::qWait(200);  // let the window manager-less server map and paint the popover
  // Joins both frames because the popover can reach beyond the window, then adds a margin of 10 on
  // each side.
  const QRect area = window.frameGeometry().united(swatch->popover()->frameGeometry()).adjusted(-10, -10, 10, 10);
  testing::keepScreenshot(area, "paint-picker");
}

}  // namespace
}  // namespace kd
