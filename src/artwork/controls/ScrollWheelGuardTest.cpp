// Turning the wheel over the inspector's controls scrolls the column; only a focused
// control takes the wheel as an edit.
#include "artwork/controls/ScrollWheelGuard.h"

#include "artwork/controls/ScrollWheelTesting.h"

#include <gtest/gtest.h>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kd {
namespace {

TEST(ScrollWheelGuard, UnfocusedControlsLetTheWheelScrollTheArea) {
  QScrollArea area;
  area.resize(300, 200);
  area.setWidgetResizable(true);
  guardScrollWheel(&area);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  area.setWidget(content);
  // Added after the guard, as the inspector's sections are made when first opened.
  testing::expectWheelScrollsPastControls(area, content, column);
}

}  // namespace
}  // namespace kd
