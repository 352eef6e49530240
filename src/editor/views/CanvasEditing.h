// Editing on the preview card: the part under the pointer outlined, the emblem's frame and
// corner handles, the grid while the emblem is dragged, a click opening the part's
// inspector section and a drag moving or resizing the emblem through the style. The card
// forwards its pointer events and paints this over its previews.
#pragma once

#include "artwork/compositor/PreviewTargets.h"
#include "editor/PreviewEditing.h"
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
    std::function<bool()> emblemSelected;  // the Emblem section was opened last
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
  double gridOpacity() const { return gridOpacity_; }

 private:
  struct Press {
    QRectF tile;
    QPointF start;  // in the tile
    bool moved = false;
  };
  std::optional<QRectF> tileAt(QPointF point) const;
  EditingContext context(const QRectF& tile, bool hovered) const;
  void setDragging(bool on);

  Hooks hooks_;
  std::optional<QRectF> hoverTile_;
  std::optional<std::string> hover_;
  std::optional<Press> press_;
  std::optional<EmblemDrag> drag_;
  QVariantAnimation gridFade_;
  double gridOpacity_ = 0;
};

}  // namespace kd
