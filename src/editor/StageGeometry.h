// Where the preview stage draws: the two plain previews, the mock app-switcher and Dock
// panels around the edited tile, and their colours for a light or dark backdrop. Pure
// functions over the card's rectangle, in points.
#pragma once

#include <QColor>
#include <QRectF>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace kd {

struct LocalApp;

// One tile of the stage: a neighbour app's icon (index into the neighbour list) or the
// edited icon at `frame.width()` points.
struct StageTile {
  std::optional<int> neighbor;
  QRectF frame;
  bool operator==(const StageTile&) const = default;
};

struct PanelLayout {
  QRectF switcherPanel;
  std::vector<StageTile> switcherRow;  // Finder, the edited cell's tile, Safari
  QRectF switcherCell;                 // the highlighted cell: the tile and the name under it
  QRectF switcherName;
  QRectF dockPanel;
  std::vector<StageTile> dockRow;  // Finder, Safari, the edited tile, Notes, Messages
  QRectF runningDot;
};

inline constexpr double kSwitcherRadius = 19;
inline constexpr double kSwitcherCellRadius = 13;
inline constexpr double kDockRadius = 16;
inline constexpr double kSwitcherTileSide = 100;
inline constexpr double kDockTileSide = 48;

// The switcher panel between two equal gaps, the Dock panel 8 above the bottom of `area`.
// `nameHeight` is the height of the switcher cell's name line.
PanelLayout panelLayout(const QRectF& area, double nameHeight);
// Without panels: the 216-point preview above the 54-point one, 18 apart, centred.
std::array<StageTile, 2> previewColumn(const QRectF& area);
// The edited tiles of either layout, largest first.
std::vector<StageTile> editedTiles(const QRectF& area, bool panels, double nameHeight);

// Live previews show eye handles only at 100 points and more, while the decorations
// section was opened last and the selected app's decorations have eyes on its own base.
bool showsLiveEyeHandles(std::optional<std::string_view> lastSection, double side, const LocalApp* app, bool hasBase);

struct PanelColors {
  QColor fill;
  QColor border;
  QColor highlight;
  QColor text;  // the name and the running dot
};
PanelColors panelColors(bool dark);
// The backdrop gradient, top-leading to bottom-trailing.
std::array<QColor, 2> previewBackdropColors(bool dark);

// The apps whose icons stand beside the edited one: Finder, Safari, Notes, Messages.
inline constexpr std::array<std::string_view, 4> kNeighborBundleIDs = {"com.apple.finder", "com.apple.Safari",
                                                                       "com.apple.Notes", "com.apple.MobileSMS"};

}  // namespace kd
