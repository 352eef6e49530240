// A plain window that shows the stand-in Dock: its lists and tiles drawn at their
// accessibility frames, each tile with its title and badge, so the stand-in desktop can
// be seen where the overlay panels sit over it. Hidden while no Dock runs, and while a
// real dock is followed, which is on screen already.
#pragma once

#include "platform/DesktopState.h"
#include "platform/Subscription.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

namespace kd::platform {

class StandInDesktop;
class StandInDockTile;

// The title of the program's own tile in the stand-in Dock's tree.
inline constexpr std::string_view kOwnTileTitle = "Kaleidrop";

// One shape of the drawn Dock, in global coordinates.
struct DockShape {
  QRectF frame;
  bool list = false;
  QString title;
  QString badge;

  bool operator==(const DockShape&) const = default;
};

// The lists (the Dock's top-level children with a frame) and their tiles, in drawing
// order; empty when no Dock with a tree runs.
std::vector<DockShape> dockShapes(const DesktopState& state);

class StandInDockWindow final : public QWidget {
  Q_OBJECT
 public:
  // Follows `desktop`, which must outlive the window.
  explicit StandInDockWindow(StandInDesktop& desktop, QWidget* parent = nullptr);

  // Draws `tile`'s content over the tile titled kOwnTileTitle while it has one, and tells
  // `tile` the size it is shown at; `tile` must outlive the window.
  void showOwnTile(StandInDockTile& tile);
  // Takes the desktop's current state.
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  StandInDesktop& desktop_;
  std::vector<DockShape> shapes_;
  QRect frame_;
  Subscription changes_, layoutChanges_;
  void tellOwnTileItsSize();
  // The tile titled kOwnTileTitle, if the Dock shows one.
  const DockShape* ownTileShape() const;
  // The lists and tiles without the own tile's content, at `scale` pixels per point.
  QImage dockPicture(qreal scale) const;
  QImage picture_;  // null until drawn, and after the shapes change

  StandInDockTile* ownTile_ = nullptr;
};

}  // namespace kd::platform
