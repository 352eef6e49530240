// Editing on the preview card: the part under the pointer outlined, the emblem's frame and
// corner handles, the grid while the emblem is dragged, a click opening the part's
// inspector section and a drag moving or resizing the emblem through the style. The card
// forwards its pointer events and paints this over its previews.
#pragma once

#include "artwork/compositor/PreviewTargets.h"
#include "decorations/render/DressUpArtwork.h"
#include "editor/PreviewEditing.h"
#include "editor/SprigEditing.h"
#include "records/Style.h"

#include <QObject>
#include <QVariantAnimation>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace kd {

class CanvasEditing : public QObject {
  Q_OBJECT
 public:
  // What the editing reads and writes; all are called on the main thread.
  struct Hooks {
    std::function<std::vector<QRectF>()> tiles;  // the edited icon's previews on the card
    std::function<const PreviewTargets&()> targets;
    std::function<bool()> emblemSelected;   // the Emblem section was opened last
    std::function<bool()> dressUpSelected;  // the Dress Up section was opened last
    // The laid-out decorations of the previewed app; null when it has none.
    std::function<const DressUpArtwork*()> decoration;
    std::function<bool()> reduceMotion;
    std::function<Style()> style;
    std::function<void(const Style&)> setStyle;
    std::function<void(const std::string&)> reveal;  // opens an inspector section
    std::function<void()> update;                    // repaints the card
  };

  explicit CanvasEditing(Hooks hooks, QObject* parent = nullptr);

  void press(QPointF point);
  void move(QPointF point, bool pressed);
  void release(QPointF point);
  void leave();
  // Paints the grid, the hover outline and the emblem's handles over the preview `tile`;
  // the painter draws the card.
  void paint(QPainter& painter, const QRectF& tile) const;

  const std::optional<std::string>& hover() const { return hover_; }
  bool dragging() const { return drag_.has_value(); }
  // The sprig whose handles show on a preview `side` points wide.
  std::optional<Foliage> editingSprig(double side) const;
  // The decorations' selection box on a tile `side` points wide; none without one.
  std::optional<QRectF> dressUpBox(double side) const;
  double gridOpacity() const { return gridOpacity_; }

 private:
  struct Press {
    QRectF tile;
    QPointF start;  // in the tile
    bool moved = false;
  };
  struct SprigTarget {
    Foliage kind;
    SprigHandle handle;
  };
  struct SprigDrag {
    Foliage kind;
    SprigPlacement pose;
    SprigHandle handle;
  };
  std::optional<SprigTarget> sprigTarget(double side, QPointF point) const;
  // The part under `point` of `tile`: the decorations, their box's outline, else what the
  // emblem's handles and the targets hold there.
  std::optional<std::string> partAt(const QRectF& tile, QPointF point) const;
  // Adds a point to the light wire under a click; false when the click is not on it.
  bool addWirePoint(double side, QPointF point);
  // Poses the sprig under the press; false when the press is on none.
  bool dragSprig(QPointF translation);
  void paintSprig(QPainter& painter, const QRectF& tile, const QColor& accent) const;
  std::optional<QRectF> tileAt(QPointF point) const;
  EditingContext context(const QRectF& tile, bool hovered) const;
  void setDragging(bool on);

  Hooks hooks_;
  std::optional<QRectF> hoverTile_;
  std::optional<std::string> hover_;
  std::optional<Press> press_;
  std::optional<EmblemDrag> drag_;
  std::optional<Foliage> pickedSprig_;
  std::optional<SprigDrag> sprigDrag_;
  QVariantAnimation gridFade_;
  double gridOpacity_ = 0;
};

}  // namespace kd
