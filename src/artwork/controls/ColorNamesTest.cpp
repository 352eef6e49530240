/*
 * Checks the naming of colours with one example for each gray level and hue family, and for the
 * dark and light forms.
 */
#include "artwork/controls/ColorNames.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(ColorNames, NamesHueFamiliesAndGrays) {
  struct Case {
    QColor color;
    const char* name;
  };
  // Two rows traced: (120, 70, 20) has hue 30 and lightness 0.27, so orange turns to brown before
  // "dark" is considered; (150, 240, 240) has hue 180 and lightness 0.76, just past the 0.75 for
  // "light".
  const Case cases[] = {
      {QColor(0, 0, 0), "black"},
      {QColor(255, 255, 255), "white"},
      {QColor(128, 128, 128), "gray"},
      {QColor(60, 60, 64), "dark gray"},
      {QColor(200, 200, 200), "light gray"},
      {QColor(230, 40, 30), "red"},
      {QColor(40, 110, 230), "blue"},
      {QColor(250, 150, 30), "orange"},
      {QColor(120, 70, 20), "brown"},
      {QColor(20, 90, 30), "dark green"},
      {QColor(150, 240, 240), "light cyan"},
      {QColor(140, 60, 220), "purple"},
      {QColor(240, 60, 160), "pink"},
      {QColor(250, 240, 40), "yellow"},
      {QColor(250, 20, 60), "red"},  // hue 348: red again past pink
  };
  for (const Case& c : cases) EXPECT_EQ(colorName(c.color).toStdString(), c.name) << c.color.name().toStdString();
}

}  // namespace
}  // namespace kd
