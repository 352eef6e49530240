// The handles laid over the editor's large preview with which the user shapes the
// decorations directly: a dot per wire point of the string lights (dragged, or removed
// from its context menu) and a dot per eye. Both cover a square of `side` points that
// shows the 100-unit decoration space (y up), and write each drag step through the
// binding at once.
#pragma once

#include "artwork/controls/Binding.h"
#include "decorations/DressUp.h"
#include "decorations/render/DressUpArtwork.h"
#include "decorations/render/LightCord.h"

#include <QPointF>
#include <QWidget>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace kd {

class HandleDot;

// Where unit point `unit` shows on a square of `side` points, from its top-left corner.
QPointF handlePosition(QPointF unit, double side);
// The unit displacement of a drag by `translation` points.
QPointF unitTranslation(QPointF translation, double side);

class WireHandles : public QWidget {
 public:
  struct Drag {
    int id = 0;
    QPointF origin;
    QPointF offset;
  };

  WireHandles(std::vector<LightCord::WirePoint> points, double side, Binding<DressUp> settings,
              QWidget* parent = nullptr);

  // The wire points as now laid out; dots of points that remain keep their drag.
  void setPoints(std::vector<LightCord::WirePoint> points);

  // One change of the drag gesture on point `id`, by the total `translation` in points.
  void dragChanged(int id, QPointF translation);
  void dragEnded();
  void remove(int id);

  const std::optional<Drag>& drag() const { return drag_; }
  HandleDot* dot(int id) const;

 private:
  void restyle();

  std::vector<LightCord::WirePoint> points_;
  double side_;
  Binding<DressUp> settings_;
  std::optional<Drag> drag_;
  std::map<int, HandleDot*> dots_;
};

class EyeHandles : public QWidget {
 public:
  EyeHandles(const DressUpArtwork& artwork, double side, Binding<DressUp> settings, QWidget* parent = nullptr);

  // The eyes as now laid out.
  void setArtwork(const DressUpArtwork& artwork);

  // One change of the drag gesture on eye `index` (0 left, 1 right).
  void dragChanged(int index, QPointF translation);
  void dragEnded();

  const std::optional<QPointF>& origin() const { return origin_; }
  HandleDot* dot(int index) const { return dots_.at(index == 0 ? 0 : 1); }

 private:
  double side_;
  Binding<DressUp> settings_;
  std::array<QPointF, 2> centers_;
  std::optional<QPointF> origin_;
  std::array<HandleDot*, 2> dots_{};
};

}  // namespace kd
