// Checks for tests of scroll areas that hold value controls: turning the wheel over an
// unfocused control scrolls the area and leaves the value alone; a focused one takes it.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace kd::testing {

// One notch down over the middle of `widget`.
inline void turnWheel(QWidget* widget) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
}

// A drop-down, a number field and a slider added to `column` inside the shown `area`,
// made after the area's guard as a page's rows may be, above room enough to scroll.
inline void expectWheelScrollsPastControls(QScrollArea& area, QWidget* content, QBoxLayout* column) {
  auto* choice = new QComboBox(content);
  choice->addItems({"Automatic", "Still", "Moving"});
  choice->setCurrentIndex(1);
  auto* number = new QSpinBox(content);
  number->setValue(5);
  auto* slider = new QSlider(Qt::Horizontal, content);
  slider->setRange(0, 100);
  slider->setValue(50);
  column->addWidget(choice);
  column->addWidget(number);
  column->addWidget(slider);
  column->addSpacing(2000);
  area.window()->show();
  area.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(area.window()));

  const struct {
    const char* name;
    QWidget* control;
    std::function<int()> value;
  } cases[] = {
      {"drop-down", choice, [&] { return choice->currentIndex(); }},
      {"number field", number, [&] { return number->value(); }},
      {"slider", slider, [&] { return slider->value(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The window gave its first control the focus when it was activated.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    EXPECT_NE(c.control->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
    area.verticalScrollBar()->setValue(0);
    const int before = c.value();
    turnWheel(c.control);
    EXPECT_EQ(c.value(), before);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    EXPECT_FALSE(c.control->hasFocus());

    c.control->setFocus();
    ASSERT_TRUE(c.control->hasFocus());
    const int scrolled = area.verticalScrollBar()->value();
    turnWheel(c.control);
    EXPECT_NE(c.value(), before);
    EXPECT_EQ(area.verticalScrollBar()->value(), scrolled);
    c.control->clearFocus();
  }
}

}  // namespace kd::testing
