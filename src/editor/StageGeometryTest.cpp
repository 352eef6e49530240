/*
 * Checks the stage's geometry, the rule for eye handles and the colours through the public
 * functions alone, without drawing anything. Layout checks mostly compare edges between
 * rectangles, so they hold the spacing rules rather than absolute positions.
 */
#include "editor/StageGeometry.h"

#include "records/LocalApp.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

// Reduces a row to its tile widths so that order and size can be compared in one expectation;
// `neighbors` does the same for the indexes.
std::vector<double> widths(const std::vector<StageTile>& row) {
  std::vector<double> sides;
  for (const StageTile& tile : row) sides.push_back(tile.frame.width());
  return sides;
}

std::vector<std::optional<int>> neighbors(const std::vector<StageTile>& row) {
  std::vector<std::optional<int>> indexes;
  for (const StageTile& tile : row) indexes.push_back(tile.neighbor);
  return indexes;
}

TEST(StageGeometryTest, PanelsHoldTheirRowsInOrderAndSize) {
  // With a name height of 13 the cell is 112 high and the switcher panel 124, which leaves gaps of
  // 74 above and below it.
  const QRectF card(0, 0, 288, 338);
  const PanelLayout layout = panelLayout(card, 13);

  EXPECT_EQ(widths(layout.switcherRow), (std::vector<double>{76, 100, 76}));
  EXPECT_EQ(neighbors(layout.switcherRow), (std::vector<std::optional<int>>{0, std::nullopt, 1}));
  EXPECT_EQ(widths(layout.dockRow), (std::vector<double>{43, 43, 48, 43, 43}));
  EXPECT_EQ(neighbors(layout.dockRow), (std::vector<std::optional<int>>{0, 1, std::nullopt, 2, 3}));

  // Switcher items overlap by 2 inside 6 of padding; the Dock's touch inside 6 and 5.
  EXPECT_DOUBLE_EQ(layout.switcherRow[1].frame.left() - layout.switcherRow[0].frame.right(), -2);
  EXPECT_DOUBLE_EQ(layout.switcherRow[0].frame.left() - layout.switcherPanel.left(), 6);
  EXPECT_DOUBLE_EQ(layout.switcherPanel.right() - layout.switcherRow[2].frame.right(), 6);
  // Touching means that the next left edge equals the last right edge, since the Dock's row has no
  // spacing.
  EXPECT_DOUBLE_EQ(layout.dockRow[2].frame.left(), layout.dockRow[1].frame.right());
  EXPECT_DOUBLE_EQ(layout.dockRow[0].frame.left() - layout.dockPanel.left(), 6);
  // The 48-point tile plus 5 of padding above and below.
  EXPECT_DOUBLE_EQ(layout.dockPanel.height(), 58);
  EXPECT_DOUBLE_EQ(card.bottom() - layout.dockPanel.bottom(), 8);

  // The switcher floats between two equal gaps.
  EXPECT_DOUBLE_EQ(layout.switcherPanel.top() - card.top(), layout.dockPanel.top() - layout.switcherPanel.bottom());
  EXPECT_DOUBLE_EQ(layout.switcherPanel.center().x(), card.center().x());

  // The name overlaps the cell's tile by 6; the cell is 100 wide and holds both.
  EXPECT_DOUBLE_EQ(layout.switcherCell.width(), 100);
  EXPECT_DOUBLE_EQ(layout.switcherName.top(), layout.switcherRow[1].frame.bottom() - 6);
  // The 5 points under the name belong to the cell, so its bottom lies below the name's.
  EXPECT_DOUBLE_EQ(layout.switcherCell.bottom(), layout.switcherName.bottom() + 5);

  // A 3-point dot centred under the edited tile, 2 points below its edge.
  EXPECT_EQ(layout.runningDot.size(), QSizeF(3, 3));
  EXPECT_DOUBLE_EQ(layout.runningDot.center().x(), layout.dockRow[2].frame.center().x());
  EXPECT_DOUBLE_EQ(layout.runningDot.center().y(), layout.dockRow[2].frame.bottom() + 2);
}

TEST(StageGeometryTest, PlainPreviewsStack216Above54) {
  const auto column = previewColumn(QRectF(0, 0, 288, 310));
  EXPECT_EQ(column[0].frame.size(), QSizeF(216, 216));
  EXPECT_EQ(column[1].frame.size(), QSizeF(54, 54));
  EXPECT_DOUBLE_EQ(column[1].frame.top() - column[0].frame.bottom(), 18);
  EXPECT_DOUBLE_EQ(column[0].frame.center().x(), 144);
  EXPECT_DOUBLE_EQ(column[1].frame.center().x(), 144);
  // Equal margins above and below show that the column is centred in height: 11 points each here,
  // as 310 - 299 = 11.
  EXPECT_DOUBLE_EQ(column[0].frame.top(), 310 - column[1].frame.bottom());
  // The same area with panels on yields the edited tiles instead, the switcher's 100 before the
  // Dock's 48.
  EXPECT_EQ(widths(editedTiles(QRectF(0, 0, 288, 310), true, 13)), (std::vector<double>{100, 48}));
}

TEST(StageGeometryTest, EyeHandlesOnlyOnLargeLivePreviews) {
  LocalApp eyes;
  DressUp dressUp;
  dressUp.eyes = true;
  eyes.style.dressUp = dressUp;
  // Keeps its default style, so it stands for a selected app without eyes, unlike the null app in
  // the table.
  const LocalApp plain;
  struct Case {
    std::optional<std::string_view> section;
    double side;
    const LocalApp* app;
    bool base, shown;
  };
  // Each hidden case breaks one condition of a shown one: the side, the section, the app, its eyes
  // or the base. Side 100 is the smallest that still shows handles, so it pins the limit as
  // inclusive.
  const Case cases[] = {
      {"Dress Up", 216, &eyes, true, true},    {"Dress Up", 100, &eyes, true, true},
      {"Dress Up", 54, &eyes, true, false},    {"Dress Up", 48, &eyes, true, false},
      {"Badges", 216, &eyes, true, false},     {std::nullopt, 216, &eyes, true, false},
      {"Dress Up", 216, nullptr, true, false}, {"Dress Up", 216, &plain, true, false},
      {"Dress Up", 216, &eyes, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(showsLiveEyeHandles(c.section, c.side, c.app, c.base), c.shown) << c.side;
  }
}

TEST(StageGeometryTest, ColoursForLightAndDark) {
  const PanelColors dark = panelColors(true), light = panelColors(false);
  // QColor stores its components as integers, so a value such as 0.16 comes back slightly rounded
  // and needs a tolerance.
  EXPECT_NEAR(dark.fill.redF(), 0.16, 1e-3);
  EXPECT_NEAR(dark.fill.alphaF(), 0.83, 1e-3);
  EXPECT_NEAR(dark.border.alphaF(), 0.18, 1e-3);
  // `rgb()` leaves out the alpha, so the translucent border can be compared with opaque white; its
  // alpha is checked separately.
  EXPECT_EQ(dark.border.rgb(), QColor(Qt::white).rgb());
  EXPECT_EQ(light.fill.rgb(), QColor(Qt::white).rgb());
  EXPECT_NEAR(light.fill.alphaF(), 0.5, 1e-3);
  EXPECT_NEAR(light.border.alphaF(), 0.55, 1e-3);
  EXPECT_EQ(light.text, QColor(Qt::black));
  // The first backdrop colour is compared exactly and the second by one channel, enough to tell
  // the dark pair from the light.
  EXPECT_EQ(previewBackdropColors(true)[0], QColor(Qt::black));
  EXPECT_NEAR(previewBackdropColors(true)[1].greenF(), 0.08, 1e-3);
  EXPECT_NEAR(previewBackdropColors(false)[1].blueF(), 0.94, 1e-3);
}

}  // namespace
}  // namespace kd
