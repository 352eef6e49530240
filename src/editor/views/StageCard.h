// The stage's card: the backdrop, the previews of the selection or the mock switcher and
// Dock, the decorations and their handles over them, what the rooms' parts paint over the
// previews and the drop target's outline. The stage decides what it shows; the card draws it.
#pragma once

#include "artwork/compositor/PreviewTargets.h"
#include "decorations/views/DressUpView.h"
#include "editor/DesktopBackdrop.h"
#include "editor/StageRules.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QPainterPath;

namespace kd {

namespace platform {
class SystemAppearance;
class WallpaperSource;
}  // namespace platform

class AccessibleGroup;
class CanvasEditing;
class DressUpArtwork;
class DressUpPreview;
class EyeHandles;
class PreviewStage;
class StageImport;
class StageModel;
class UserDefaults;
class WireHandles;

class StageCard final : public QWidget {
 public:
  StageCard(PreviewStage& stage, StageModel& model, StageImport& import, UserDefaults& defaults,
            platform::WallpaperSource& wallpaper, platform::SystemAppearance& appearance,
            DressUpViewInputs decorationInputs);
  ~StageCard() override;

  void setWallpaperShown(bool shown);
  void refreshWallpaper();

  // The selection's previews on the card, largest first: the large and Dock-size ones, or
  // the switcher and Dock tiles; none while no icon shows.
  std::vector<QRectF> previewTiles() const;

  // The edited icon's previews; none unless the composed icon shows.
  std::vector<QRectF> editedTiles() const;

  CanvasEditing& editing() const { return *editing_; }

  // The animated decorations over every edited preview, and the wire and eye handles over
  // the largest one of at least 100 points while Dress Up was opened last (a live app's
  // preview takes only the eye handles); the wire's drags start afresh for a new selection.
  void placeOverlays(const std::optional<QUuid>& selection);

  // The mock panels as assistive technology meets them: a named group over each.
  void placePanelGroups();

  // What the rooms' parts paint over the previews as assistive technology meets it: a
  // named element over each preview for each part that says something.
  void placeSpokenParts();

  // The animated decorations over the previews of an app that plays them.
  void placeDecorations();

  // Shows `frame` on the previews, drawing again only where they show it, and nothing when
  // it is the frame already shown.
  void showFrame(const QImage& frame);
  // Draws the whole card again, with the frame the stage shows next.
  void redraw();

  QImage icon;
  PreviewTargets targets;
  // The previewed app's decorations laid out over the composed icon, for their handles.
  std::unique_ptr<DressUpArtwork> decoration;
  // A live app's eyes laid out over its base artwork, while their handles may show.
  std::unique_ptr<DressUpArtwork> liveEyes;
  CardContent content = CardContent::installText;
  std::string installText;
  std::array<QImage, 4> neighbors;
  bool neighborsLoaded = false;
  bool dropTarget = false;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent*) override;
  void dropEvent(QDropEvent* event) override;

 private:
  StageSelection stageSelection() const;

  // Where the shown frame goes over a preview: a shader that overflows the icon draws on a
  // canvas larger than the tile, about its centre.
  QRectF shownCanvas(const QRectF& tile) const;

  // The shown frame over the preview at `tile`; previews of 100 points or less get it
  // brought down to their pixels smoothly, as a thumbnail, so fine patterns do not alias.
  void drawShown(QPainter& painter, const QRectF& tile, const QImage& shown) const;

  void setDropTarget(bool on);
  void paintBackdrop(QPainter& painter, const QPainterPath& shape);
  void paintContent(QPainter& painter);
  void paintPanels(QPainter& painter, const QRectF& area, const QImage& shown);

  // Handles write the decorations through the selection's style.
  template <class Handles, class Layout>
  Handles* makeHandles(const Layout& layout, double side);

  PreviewStage& stage_;
  StageModel& model_;
  // The frame the previews show; null: the stage's frame is asked for at the next paint.
  QImage frame_;
  StageImport& import_;
  UserDefaults& defaults_;
  platform::WallpaperSource& wallpaper_;
  platform::SystemAppearance& appearance_;
  DressUpViewInputs decorationInputs_;
  DesktopBackdrop backdrop_;
  QTimer wallpaperTimer_;
  CanvasEditing* editing_;
  std::vector<DressUpPreview*> dressUps_;
  // Where the pointer is over the card; none while it is elsewhere.
  std::optional<QPointF> pointer_;
  QPointer<WireHandles> wireHandles_;
  QPointer<EyeHandles> eyeHandles_;
  std::optional<QUuid> handlesFor_;
  AccessibleGroup* switcherGroup_ = nullptr;
  AccessibleGroup* dockGroup_ = nullptr;
  std::vector<AccessibleGroup*> spokenParts_;
};

}  // namespace kd
