// The settings pages scroll past their drop-downs, number fields and sliders under the
// wheel; only a focused one takes it as an edit.
#include "settings/views/SettingsForm.h"

#include "artwork/controls/ScrollWheelTesting.h"

#include <gtest/gtest.h>
#include <QGroupBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kd {
namespace {

TEST(SettingsForm, UnfocusedControlsLetTheWheelScrollThePage) {
  QWidget page;
  page.resize(420, 300);
  QVBoxLayout* rows = addSection(addScrollingForm(&page), "Motion");
  auto* area = page.findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  testing::expectWheelScrollsPastControls(*area, rows->parentWidget(), rows);
}

}  // namespace
}  // namespace kd
