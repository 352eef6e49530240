/*
 * Computes the stage's rectangles and colours from the card's area, the name's height and the
 * backdrop, keeping no state. The panel layout sizes both panels from their rows first, then
 * places the panels, and lastly lays the tiles, name and dot inside them. The edited tile is the
 * one without a neighbour index, and the functions here find it by its fixed place in each row.
 */
#include "editor/StageGeometry.h"

#include "records/LocalApp.h"

#include <algorithm>

namespace kd {

namespace {

constexpr double kSwitcherNeighborSide = 76;
constexpr double kSwitcherSpacing = -2;  // the items overlap by 2
constexpr double kSwitcherPadding = 6;
constexpr double kNameOverlap = 6;  // the name overlaps the tile's lower 6 points
constexpr double kNameBottomPadding = 5;
constexpr double kDockNeighborSide = 43;
constexpr double kDockPaddingX = 6;
constexpr double kDockPaddingY = 5;
constexpr double kDockBottomSpace = 8;
constexpr double kDotSide = 3;
constexpr double kDotDrop = 2;

// Lays items of the given sides left to right, each centred on `midY`, from `left`.
std::vector<StageTile> row(const std::vector<std::pair<std::optional<int>, double>>& items, double left, double midY,
                           double spacing) {
  std::vector<StageTile> tiles;
  double x = left;
  for (const auto& [neighbor, side] : items) {
    tiles.push_back({neighbor, QRectF(x, midY - side / 2, side, side)});
    // Negative spacing makes the next item start before this one ends, as in the switcher.
    x += side + spacing;
  }
  return tiles;
}

}  // namespace

PanelLayout panelLayout(const QRectF& area, double nameHeight) {
  PanelLayout layout;
  // The overlap is taken off once because tile and name share those points: a name height of 13
  // gives 100 - 6 + 13 + 5 = 112.
  const double cellHeight = kSwitcherTileSide - kNameOverlap + nameHeight + kNameBottomPadding;
  const double switcherRowWidth = 2 * kSwitcherNeighborSide + kSwitcherTileSide + 2 * kSwitcherSpacing;
  const double switcherRowHeight = std::max(cellHeight, kSwitcherNeighborSide);
  const QSizeF switcherSize(switcherRowWidth + 2 * kSwitcherPadding, switcherRowHeight + 2 * kSwitcherPadding);

  const double dockRowWidth = 4 * kDockNeighborSide + kDockTileSide;
  const QSizeF dockSize(dockRowWidth + 2 * kDockPaddingX, kDockTileSide + 2 * kDockPaddingY);

  // What the panels and the bottom space leave is split evenly above and below the switcher. For a
  // height of 338 and a name of 13: (338 - 124 - 58 - 8) / 2 = 74.
  const double gap = (area.height() - switcherSize.height() - dockSize.height() - kDockBottomSpace) / 2;
  const double midX = area.center().x();
  layout.switcherPanel = QRectF(QPointF(midX - switcherSize.width() / 2, area.top() + gap), switcherSize);
  layout.dockPanel =
      QRectF(QPointF(midX - dockSize.width() / 2, area.bottom() - kDockBottomSpace - dockSize.height()), dockSize);

  const double switcherMid = layout.switcherPanel.center().y();
  const double rowLeft = layout.switcherPanel.left() + kSwitcherPadding;
  layout.switcherRow = row({{0, kSwitcherNeighborSide}, {std::nullopt, kSwitcherTileSide}, {1, kSwitcherNeighborSide}},
                           rowLeft, switcherMid, kSwitcherSpacing);
  // The cell is a column: its tile at the top, the name under it.
  layout.switcherCell =
      QRectF(layout.switcherRow[1].frame.left(), switcherMid - cellHeight / 2, kSwitcherTileSide, cellHeight);
  // The row centred the tile on the panel, but the taller cell starts higher, so the tile moves up
  // to its top. This must come before the name is placed, which reads the tile's bottom edge.
  layout.switcherRow[1].frame.moveTop(layout.switcherCell.top());
  layout.switcherName = QRectF(layout.switcherCell.left(), layout.switcherRow[1].frame.bottom() - kNameOverlap,
                               kSwitcherTileSide, nameHeight);

  layout.dockRow = row({{0, kDockNeighborSide},
                        {1, kDockNeighborSide},
                        {std::nullopt, kDockTileSide},
                        {2, kDockNeighborSide},
                        {3, kDockNeighborSide}},
                       layout.dockPanel.left() + kDockPaddingX, layout.dockPanel.center().y(), 0);
  // Index 2 is the edited tile in the row above; changing the row's order means changing this and
  // `editedTiles` too.
  const QRectF edited = layout.dockRow[2].frame;
  // Taking off half the dot's side puts its centre, not its top, 2 points below the tile.
  layout.runningDot =
      QRectF(edited.center().x() - kDotSide / 2, edited.bottom() - kDotSide / 2 + kDotDrop, kDotSide, kDotSide);
  return layout;
}

std::array<StageTile, 2> previewColumn(const QRectF& area) {
  constexpr double large = 216;
  constexpr double small = 54;
  constexpr double spacing = 18;
  // The column is 216 + 18 + 54 = 288 high, so an area 310 high leaves 11 above and below it.
  const double top = area.center().y() - (large + spacing + small) / 2;
  const double midX = area.center().x();
  return {StageTile{std::nullopt, QRectF(midX - large / 2, top, large, large)},
          StageTile{std::nullopt, QRectF(midX - small / 2, top + large + spacing, small, small)}};
}

std::vector<StageTile> editedTiles(const QRectF& area, bool panels, double nameHeight) {
  if (!panels) {
    const auto column = previewColumn(area);
    return {column.begin(), column.end()};
  }
  const PanelLayout layout = panelLayout(area, nameHeight);
  // Indexes 1 and 2 are the places of the edited tiles in the rows built by `panelLayout`.
  return {layout.switcherRow[1], layout.dockRow[2]};
}

bool showsLiveEyeHandles(std::optional<std::string_view> lastSection, double side, const LocalApp* app, bool hasBase) {
  // An empty section compares unequal to the name and so returns false; the null check must
  // precede the call on `app` below.
  if (lastSection != "Dress Up" || side < 100 || !app) return false;
  const std::optional<DressUp> dressUp = app->activeDressUp();
  return dressUp && dressUp->eyes && hasBase;
}

PanelColors panelColors(bool dark) {
  if (dark) {
    return {QColor::fromRgbF(0.16F, 0.16F, 0.16F, 0.83F), QColor::fromRgbF(1, 1, 1, 0.18F),
            QColor::fromRgbF(1, 1, 1, 0.12F), Qt::white};
  }
  return {QColor::fromRgbF(1, 1, 1, 0.5F), QColor::fromRgbF(1, 1, 1, 0.55F), QColor::fromRgbF(0, 0, 0, 0.12F),
          Qt::black};
}

std::array<QColor, 2> previewBackdropColors(bool dark) {
  if (dark) return {QColor(Qt::black), QColor::fromRgbF(0.08F, 0.08F, 0.08F)};
  return {QColor(Qt::white), QColor::fromRgbF(0.94F, 0.94F, 0.94F)};
}

}  // namespace kd
