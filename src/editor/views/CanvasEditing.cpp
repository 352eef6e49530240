/*
 * Turns pointer events on the preview tiles into edits of the style, and paints the handles,
 * outlines and grid that go with them. press records a tile and a starting point, move tries a
 * sprig drag and then an emblem drag, and release ends the drag or treats the gesture as a click.
 * The style is read through hooks_, changed as a copy and handed back whole, so only gesture and
 * hover state lives here. Points are made relative to their tile before any hit test; decorations
 * use 100 units and the canvas 256, both with y up.
 */
#include "editor/views/CanvasEditing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace kd {

namespace {

// A drag starts once the pointer has travelled this far, so a click never nudges the emblem.
constexpr double kDragThreshold = 3;
constexpr int kGridFadeMilliseconds = 160;

// From the canvas (256 units, y up) onto a tile of the card.
QTransform canvasToTile(const QRectF& tile) {
  // The negative scale turns y over. For a 128-point square tile at the origin k is 0.5, so canvas
  // (0, 0) lands at the bottom left, (0, 128), and (256, 256) at the top right, (128, 0).
  const double k = tile.width() / 256;
  return {k, 0, 0, -k, tile.x(), tile.y() + tile.height()};
}

// From the decorations' 100 units (y up) onto a preview `side` points wide, and back.
QPointF decorationToView(QPointF point, double side) {
  // On a side of 200, (25, 75) becomes (50, 50), and viewToDecoration takes it back. The result is
  // relative to the tile's corner, so painting has to add the tile's position.
  return {point.x() * side / 100, (100 - point.y()) * side / 100};
}
QPointF viewToDecoration(QPointF point, double side) { return {point.x() * 100 / side, 100 - point.y() * 100 / side}; }

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// Callers pass a wider dark pen under a narrower bright one, which leaves a dark rim and keeps the
// line visible on light and dark artwork.
void strokeTwice(QPainter& painter, const QPainterPath& path, const QPen& under, const QPen& over) {
  painter.strokePath(path, under);
  painter.strokePath(path, over);
}

QPen roundPen(QColor color, double width) {
  QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  pen.setMiterLimit(10);
  return pen;
}

}  // namespace

// The hooks are called without testing whether they are set, so the caller has to supply them.
// Each step of the animation stores the opacity and asks for a repaint.
CanvasEditing::CanvasEditing(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
  gridFade_.setDuration(kGridFadeMilliseconds);
  gridFade_.setEasingCurve(QEasingCurve::InOutQuad);
  connect(&gridFade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    gridOpacity_ = value.toDouble();
    hooks_.update();
  });
}

// Returns the first tile that holds the point, or none when the point lies between tiles.
std::optional<QRectF> CanvasEditing::tileAt(QPointF point) const {
  for (const QRectF& tile : hooks_.tiles()) {
    if (tile.contains(point)) return tile;
  }
  return std::nullopt;
}

// Gathers what the emblem helpers need for one tile. It points at the hook's targets instead of
// owning them, so it is built afresh for each use. dragging means an emblem drag; a sprig drag
// doesn't set it.
EditingContext CanvasEditing::context(const QRectF& tile, bool hovered) const {
  return {.targets = &hooks_.targets(),
          .side = tile.width(),
          .emblemSelected = hooks_.emblemSelected(),
          .hover = hovered ? hover_ : std::nullopt,
          .dragging = drag_.has_value()};
}

void CanvasEditing::setDragging(bool on) {
  const double target = on ? 1 : 0;
  gridFade_.stop();
  if (hooks_.reduceMotion()) {
    gridOpacity_ = target;
  } else {
    // Starts from the opacity reached so far, so a change of direction midway doesn't jump: turned
    // off at 0.4, the value runs from 0.4 to 0.
    gridFade_.setStartValue(gridOpacity_);
    gridFade_.setEndValue(target);
    gridFade_.start();
  }
  hooks_.update();
}

// Decides which sprig carries handles: the one last picked, or else the only one present. It needs
// the decorations' section open and a tile of sufficient size.
std::optional<Foliage> CanvasEditing::editingSprig(double side) const {
  const DressUpArtwork* decoration = hooks_.decoration();
  if (!decoration || !hooks_.dressUpSelected() || side < kEditingMinimumSide) return std::nullopt;
  const FoliageArtwork& foliage = decoration->foliage();
  // The picked sprig may have left the decoration since, so it counts only while it still has a
  // pose.
  if (pickedSprig_ && foliage.pose(*pickedSprig_)) return pickedSprig_;
  const bool ivy = foliage.pose(Foliage::ivy).has_value();
  const bool pine = foliage.pose(Foliage::pine).has_value();
  // Equal means both or neither are present, and then there is no single sprig to choose.
  if (ivy == pine) return std::nullopt;
  return ivy ? Foliage::ivy : Foliage::pine;
}

// Finds what a press at a tile-relative point would grab. The handles of the sprig being edited
// come first, since the artwork under them would otherwise take the press; after them, touching
// any sprig's artwork means a move.
std::optional<CanvasEditing::SprigTarget> CanvasEditing::sprigTarget(double side, QPointF point) const {
  const DressUpArtwork* decoration = hooks_.decoration();
  if (side < kEditingMinimumSide || !decoration) return std::nullopt;
  const FoliageArtwork& foliage = decoration->foliage();
  if (const auto kind = editingSprig(side)) {
    if (const auto pose = foliage.pose(*kind)) {
      const QPointF centre = sprigCentre(*pose, side);
      if (distance(point, sprigRotationHandle(*pose, side)) < 8) return SprigTarget{*kind, {.grip = SprigGrip::rotate}};
      const std::vector<QPointF> handles = sprigResizeHandles(foliage.corners(*kind), centre, side);
      const QPointF* nearest = nullptr;
      for (const QPointF& handle : handles) {
        // Taking the closest handle, not the first in reach, settles presses on a small sprig
        // whose handles crowd together.
        if (!nearest || distance(point, handle) < distance(point, *nearest)) nearest = &handle;
      }
      if (nearest && distance(point, *nearest) < 5) {
        // The corner is kept in decoration units, whereas the press itself stays in points.
        return SprigTarget{*kind, {.grip = SprigGrip::resize, .corner = viewToDecoration(*nearest, side)}};
      }
      if (distance(point, centre) < 6) return SprigTarget{*kind, {.grip = SprigGrip::move}};
    }
  }
  if (const auto kind = foliage.sprig(viewToDecoration(point, side))) {
    return SprigTarget{*kind, {.grip = SprigGrip::move}};
  }
  return std::nullopt;
}

std::optional<QRectF> CanvasEditing::dressUpBox(double side) const {
  const DressUpArtwork* decoration = hooks_.decoration();
  if (!decoration) return std::nullopt;
  const QRectF box = decoration->selectionBox();
  if (box.isNull()) return std::nullopt;
  // Turning y over swaps top and bottom, so the height comes out negative until normalized() mends
  // it. On a side of 100, a box with y from 20 to 60 maps to 80 and 40, and ends up with its top
  // at 40.
  return QRectF(decorationToView(box.topLeft(), side), decorationToView(box.bottomRight(), side)).normalized();
}

// Decorations are tested before the icon's own sections because they win where both are hit. The
// slack is converted to decoration units: on a side of 150, 300 / 150 = 2 units, which is 3
// points.
std::optional<std::string> CanvasEditing::partAt(const QRectF& tile, QPointF point) const {
  const double side = tile.width();
  if (const DressUpArtwork* decoration = hooks_.decoration()) {
    // Three points of slack on the decorations, and a six-point band along their box.
    if (decoration->hitsDecoration(viewToDecoration(point, side), 300 / side)) return "Dress Up";
    // Only the edge of the box counts, so a click inside it but off the decorations still reaches
    // the sections below.
    if (const auto box = dressUpBox(side);
        box && box->adjusted(-3, -3, 3, 3).contains(point) && !box->adjusted(3, 3, -3, -3).contains(point)) {
      return "Dress Up";
    }
  }
  return sectionAt(context(tile, hoverTile_ == tile), point);
}

// Adds a point to the light wire if the click lies close enough to it. True means a point was
// stored; on false, release goes on to open the section.
bool CanvasEditing::addWirePoint(double side, QPointF point) {
  const DressUpArtwork* decoration = hooks_.decoration();
  Style style = hooks_.style();
  if (!hooks_.dressUpSelected() || side < kEditingMinimumSide || !decoration || !decoration->cord() || !style.dressUp) {
    return false;
  }
  const LightCord& cord = *decoration->cord();
  // The reach is 4 points in decoration units: 2 units on a side of 200.
  const auto place = cord.nearestWire(viewToDecoration(point, side), 400 / side);
  if (!place) return false;
  const auto knot = cord.newKnot(place->span, place->t, *style.dressUp);
  if (!knot) return false;
  auto& points = style.dressUp->insertedPoints;
  if (!points) points.emplace();
  points->push_back(*knot);
  hooks_.setStyle(style);
  return true;
}

// Returns false when the press didn't grab a sprig, which lets move try the emblem. press_ is used
// unchecked, so it must be set, as move makes sure. An emblem drag already under way is never
// taken over.
bool CanvasEditing::dragSprig(QPointF translation) {
  Style style = hooks_.style();
  if (drag_ || !style.dressUp) return false;
  const double side = press_->tile.width();
  // The first call fixes the sprig, its pose and the grip. Later calls apply the whole translation
  // to that first pose, so rounding doesn't build up and the grip can't change midway.
  if (!sprigDrag_) {
    const auto target = sprigTarget(side, press_->start);
    const DressUpArtwork* decoration = hooks_.decoration();
    const auto pose = target && decoration ? decoration->foliage().pose(target->kind) : std::nullopt;
    if (!pose) return false;
    sprigDrag_ = SprigDrag{target->kind, *pose, target->handle};
    pickedSprig_ = target->kind;
    if (!hooks_.dressUpSelected()) hooks_.reveal("Dress Up");
  }
  auto& placements = style.dressUp->sprigPlacements;
  if (!placements) placements.emplace();
  (*placements)[sprigDrag_->kind] =
      sprigDragResult(sprigDrag_->pose, sprigDrag_->handle, press_->start, translation, side);
  hooks_.setStyle(style);
  return true;
}

// The starting point is kept relative to its tile, and move measures against that same tile even
// when the pointer has left it. A press outside the tiles records nothing.
void CanvasEditing::press(QPointF point) {
  const auto tile = tileAt(point);
  if (!tile) return;
  press_ = Press{.tile = *tile, .start = point - tile->topLeft()};
}

void CanvasEditing::move(QPointF point, bool pressed) {
  if (pressed && press_) {
    const QPointF translation = point - press_->tile.topLeft() - press_->start;
    // A travel of (2, 2) is 2.83 long and ignored; (2, 3) is 3.61 and starts the drag. Once moved
    // is set, coming back within the threshold doesn't stop it.
    if (!press_->moved && std::hypot(translation.x(), translation.y()) < kDragThreshold) return;
    press_->moved = true;
    if (dragSprig(translation)) return;
    const Style before = hooks_.style();
    if (!drag_) {
      drag_ = beginEmblemDrag(context(press_->tile, hoverTile_ == press_->tile), before.emblemSize, press_->start);
      // Nothing to drag here, but moved stays set, so release won't take the gesture for a click.
      if (!drag_) return;
      hooks_.reveal("Emblem");
      setDragging(true);
    }
    const EmblemEdit edit = emblemDragResult(*drag_, translation, press_->tile.width(), before.emblemCorner);
    Style style = before;
    style.emblemSize = edit.size;
    style.emblemX = edit.x;
    style.emblemY = edit.y;
    // Skips the hook when the pointer moved without changing the result.
    if (style != before) hooks_.setStyle(style);
    return;
  }
  // Reached only when no press on a tile is being held, so the hovered part stays as it was
  // throughout a drag.
  hoverTile_ = tileAt(point);
  std::optional<std::string> hover;
  if (hoverTile_) hover = partAt(*hoverTile_, point - hoverTile_->topLeft());
  if (hover != hover_) {
    hover_ = std::move(hover);
    hooks_.update();
  }
}

// Works from a copy of the press, because the gesture's state is cleared before any hook can run.
// Sprigs are tried before sections, and picking one lets editingSprig choose it once the section
// is open.
void CanvasEditing::release(QPointF point) {
  if (!press_) return;
  const Press ended = *press_;
  press_.reset();
  sprigDrag_.reset();
  if (drag_) {
    drag_.reset();
    setDragging(false);
    return;
  }
  if (ended.moved) return;
  if (const auto target = sprigTarget(ended.tile.width(), point - ended.tile.topLeft())) {
    pickedSprig_ = target->kind;
    hooks_.reveal("Dress Up");
    return;
  }
  const QPointF inTile = point - ended.tile.topLeft();
  const auto section = partAt(ended.tile, inTile);
  if (!section) return;
  // A click on the light wire adds a point there and opens nothing.
  if (*section == "Dress Up" && addWirePoint(ended.tile.width(), inTile)) return;
  hooks_.reveal(sectionToOpen(*section));
}

// press_ is left alone, so a drag can go on outside the view.
void CanvasEditing::leave() {
  hoverTile_.reset();
  if (!hover_) return;
  hover_.reset();
  hooks_.update();
}

// Paints over one tile, later parts covering earlier ones: grid, decorations' box, hover outline,
// sprig, emblem handles. Tiles are matched by comparing rectangles, so the one passed in must
// equal one from hooks_.tiles().
void CanvasEditing::paint(QPainter& painter, const QRectF& tile) const {
  const PreviewTargets& targets = hooks_.targets();
  const QPalette palette;
  const QColor accent = palette.color(QPalette::Highlight);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  {
    const bool hovered = hoverTile_ == tile;
    const EditingContext here = context(tile, hovered);
    const QTransform toTile = canvasToTile(tile);
    const bool pressedHere = press_ && press_->tile == tile;

    if (gridOpacity_ > 0 && pressedHere && tile.width() >= kEditingMinimumSide) {
      const QPainterPath silhouette = toTile.map(targets.silhouette());
      const QRectF b = silhouette.boundingRect();
      if (!b.isEmpty()) {
        QPainterPath grid;
        // Across a silhouette 200 wide the upright lines fall at 50, 100 and 150, and the ellipse
        // below, inset by a tenth on each side, is 160 wide.
        for (const double f : {0.25, 0.5, 0.75}) {
          grid.moveTo(b.left() + f * b.width(), b.top());
          grid.lineTo(b.left() + f * b.width(), b.bottom());
          grid.moveTo(b.left(), b.top() + f * b.height());
          grid.lineTo(b.right(), b.top() + f * b.height());
        }
        grid.moveTo(b.topLeft());
        grid.lineTo(b.bottomRight());
        grid.moveTo(b.bottomLeft());
        grid.lineTo(b.topRight());
        grid.addEllipse(b.adjusted(0.1 * b.width(), 0.1 * b.height(), -0.1 * b.width(), -0.1 * b.height()));
        painter.save();
        painter.setOpacity(gridOpacity_);
        painter.setClipPath(silhouette);
        strokeTwice(painter, grid, QPen(QColor::fromRgbF(0, 0, 0, 0.24F), 1.5),
                    QPen(QColor::fromRgbF(1, 1, 1, 0.58F), 0.6));
        painter.restore();
      }
    }

    // The decorations' box while they are hovered or their section is open, unless a
    // sprig shows its own handles.
    const double side = tile.width();
    const bool dressUpOpen = hooks_.dressUpSelected();
    if (const auto box = dressUpBox(side); box && side >= kEditingMinimumSide && !editingSprig(side) &&
                                           (dressUpOpen || (hovered && hover_ == "Dress Up"))) {
      QPainterPath outline;
      outline.addRect(box->translated(tile.topLeft()));
      strokeTwice(painter, outline, QPen(QColor::fromRgbF(0, 0, 0, 0.55F), 2),
                  QPen(dressUpOpen ? accent : QColor(Qt::white), 1));
    }

    const bool handles = showsEmblemHandles(here);
    // The decorations have their box and a selected emblem its frame, so neither gets a second
    // outline here. During an emblem drag there is none at all.
    if (hovered && hover_ && *hover_ != "Dress Up" && !(*hover_ == "Emblem" && handles) && !drag_) {
      const QPainterPath outline = toTile.map(targets.path(*hover_));
      strokeTwice(painter, outline, roundPen(QColor::fromRgbF(0, 0, 0, 0.62F), 3.1),
                  roundPen(QColor::fromRgbF(1, 1, 1, 0.97F), 1.75));
    }

    paintSprig(painter, tile, accent);

    const auto emblem = emblemFrame(here);
    if (handles && emblem) {
      const QRectF frame = emblem->translated(tile.topLeft());
      QPainterPath box;
      box.addRoundedRect(frame, 1.5, 1.5);
      strokeTwice(painter, box, QPen(QColor::fromRgbF(0, 0, 0, 0.6F), 3.1), QPen(accent, 1.75));
      painter.setPen(QPen(accent, 1));
      painter.setBrush(Qt::white);
      for (const QPointF corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
        painter.drawRoundedRect(QRectF(corner - QPointF(2.5, 2.5), QSizeF(5, 5)), 1, 1);
      }
    }
  }
  painter.restore();
}

// Does nothing unless editingSprig names a sprig. That also guarantees a decoration, which is why
// the pointer is used below without a test.
void CanvasEditing::paintSprig(QPainter& painter, const QRectF& tile, const QColor& accent) const {
  const double side = tile.width();
  const auto kind = editingSprig(side);
  if (!kind) return;
  const FoliageArtwork& foliage = hooks_.decoration()->foliage();
  const auto pose = foliage.pose(*kind);
  if (!pose) return;
  painter.save();
  // The sprig helpers give points relative to the tile, so the painter is moved there instead of
  // each point.
  painter.translate(tile.topLeft());
  const QPointF centre = sprigCentre(*pose, side);
  QPolygonF box;
  for (const QPointF& corner : foliage.corners(*kind)) box << decorationToView(corner, side);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(accent, 1));
  painter.drawPolygon(box);
  painter.setBrush(Qt::white);
  // These are the same points that sprigTarget tests, so the two must stay in step. The squares
  // reach 3 points from their centre and can be grabbed within 5; the rotation knob has a radius
  // of 7 and a reach of 8.
  for (const QPointF& handle : sprigResizeHandles(foliage.corners(*kind), centre, side)) {
    painter.drawRoundedRect(QRectF(handle - QPointF(3, 3), QSizeF(6, 6)), 1, 1);
  }
  const QPointF rotation = sprigRotationHandle(*pose, side);
  QPainterPath arm;
  arm.moveTo(centre);
  arm.lineTo(rotation);
  strokeTwice(painter, arm, QPen(QColor::fromRgbF(0, 0, 0, 0.7F), 2.6), QPen(Qt::white, 1));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(centre, 2.5, 2.5);
  painter.setBrush(accent);
  painter.drawEllipse(rotation, 7, 7);
  QFont arrow = painter.font();
  arrow.setPixelSize(9);
  arrow.setBold(true);
  painter.setFont(arrow);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(rotation - QPointF(7, 7), QSizeF(14, 14)), Qt::AlignCenter, QStringLiteral("\u21BB"));
  painter.restore();
}

}  // namespace kd
