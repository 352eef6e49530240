/*
 * Turns drags of small dot widgets into changes of a DressUp record that is read and written
 * through a binding. The first change of a gesture captures where the point started, and later
 * changes apply the total translation to that start, so a new layout in mid-drag doesn't add up.
 * Results are clamped in unit space before they are stored. The dots themselves move only when the
 * owner passes the new layout back through setPoints or setArtwork, and dragEnded has to close a
 * gesture before the next one starts.
 */
#include "decorations/views/DecorationHandles.h"

#include "decorations/views/HandleDot.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <set>

namespace kd {
namespace {

constexpr int kWireFrame = 16;
constexpr int kEyeFrame = 18;

// Clamps to lo … hi; a value that is not a number becomes lo.
double clampUnit(double value, double lo, double hi) { return std::isnan(value) ? lo : std::clamp(value, lo, hi); }

// A missing map and a missing id both count as a zero offset.
QPointF storedOffset(const DressUp& d, int id) {
  if (!d.wireOffsets) return {};
  const auto found = d.wireOffsets->find(id);
  return found == d.wireOffsets->end() ? QPointF() : found->second;
}

}  // namespace

// On a side of 200, unit point (20, 80) shows at (40, 40), since y is flipped.
QPointF handlePosition(QPointF unit, double side) { return {unit.x() * side / 100, (100 - unit.y()) * side / 100}; }

// On a side of 200, a drag of (20, 10) points is (10, -5) units. The side must not be zero.
QPointF unitTranslation(QPointF translation, double side) {
  return {translation.x() * 100 / side, -translation.y() * 100 / side};
}

WireHandles::WireHandles(std::vector<LightCord::WirePoint> points, double side, Binding<DressUp> settings,
                         QWidget* parent)
    : QWidget(parent), side_(side), settings_(std::move(settings)) {
  const int pixels = static_cast<int>(std::lround(side));
  setFixedSize(pixels, pixels);
  setPoints(std::move(points));
}

void WireHandles::setPoints(std::vector<LightCord::WirePoint> points) {
  points_ = std::move(points);
  std::set<int> kept;
  for (const LightCord::WirePoint& point : points_) {
    kept.insert(point.id);
    // operator[] inserts a null pointer for a new id, so one lookup serves both cases. A dot that
    // already exists is kept, which lets a pressed dot survive a new layout during its own drag.
    HandleDot*& dot = dots_[point.id];
    if (!dot) {
      // The callbacks outlive this loop, so they hold a copy of the id and not the reference into
      // points_.
      const int id = point.id;
      dot = new HandleDot(kWireFrame, QCoreApplication::translate("WireHandles", "Wire point %1").arg(id),
                          {[this, id](QPointF translation) { dragChanged(id, translation); }, [this] { dragEnded(); },
                           [this, id] { remove(id); }},
                          this);
      dot->show();
    }
    dot->centerOn(handlePosition(point.position, side_));
  }
  for (auto it = dots_.begin(); it != dots_.end();) {
    if (kept.contains(it->first)) {
      ++it;
      continue;
    }
    // The dot may be the one whose menu removed it.
    it->second->hide();
    it->second->deleteLater();
    it = dots_.erase(it);
  }
  // Added knots lie above the laid-out points where they overlap.
  for (const auto& [id, dot] : dots_)
    if (id < 0) dot->raise();
  restyle();
}

void WireHandles::restyle() {
  const QColor accent = palette().color(QPalette::Highlight);
  for (const auto& [id, dot] : dots_) {
    const bool dragged = drag_ && drag_->id == id;
    dot->setLook({dragged ? 9.0 : 7.0, dragged ? accent : QColor(Qt::white), 1.2});
  }
}

void WireHandles::dragChanged(int id, QPointF translation) {
  if (!drag_) {
    const auto point = std::find_if(points_.begin(), points_.end(), [id](const auto& p) { return p.id == id; });
    // An id that isn't laid out starts no drag and writes nothing.
    if (point == points_.end()) return;
    drag_ = Drag{id, point->position, storedOffset(settings_.get(), id)};
    restyle();
  } else if (drag_->id != id) {
    return;  // one point at a time
  }
  const QPointF moved = drag_->origin + unitTranslation(translation, side_);
  const QPointF target(clampUnit(moved.x(), 1, 99), clampUnit(moved.y(), 1, 99));
  // Only the clamped movement is added to the offset held at the start. From (50, 50) on a side of
  // 200, a drag of (400, 400) aims at (250, -150), stops at (99, 1) and adds (49, -49).
  const QPointF offset = drag_->offset + (target - drag_->origin);
  DressUp d = settings_.get();
  const QPointF stored = storedOffset(d, id);
  // Compared by component because QPointF's own == is approximate. A press that moves nothing thus
  // neither writes nor creates the map.
  if (stored.x() == offset.x() && stored.y() == offset.y()) return;
  if (!d.wireOffsets) d.wireOffsets.emplace();
  (*d.wireOffsets)[id] = offset;
  settings_.set(d);
}

void WireHandles::dragEnded() {
  drag_.reset();
  restyle();
}

void WireHandles::remove(int id) {
  DressUp d = settings_.get();
  // The dot stays on screen until the owner passes the points that remain to setPoints.
  d.removeWirePoint(id);
  settings_.set(d);
}

HandleDot* WireHandles::dot(int id) const {
  const auto found = dots_.find(id);
  return found == dots_.end() ? nullptr : found->second;
}

EyeHandles::EyeHandles(const DressUpArtwork& artwork, double side, Binding<DressUp> settings, QWidget* parent)
    : QWidget(parent), side_(side), settings_(std::move(settings)) {
  const int pixels = static_cast<int>(std::lround(side));
  setFixedSize(pixels, pixels);
  for (const int index : {0, 1}) {
    auto* dot = new HandleDot(
        kEyeFrame, index == 0 ? QStringLiteral("Left eye position") : QStringLiteral("Right eye position"),
        {[this, index](QPointF translation) { dragChanged(index, translation); }, [this] { dragEnded(); }, {}}, this);
    dot->setLook({7, Qt::white, 1});
    dots_[static_cast<std::size_t>(index)] = dot;
  }
  setArtwork(artwork);
}

void EyeHandles::setArtwork(const DressUpArtwork& artwork) {
  for (const std::size_t i : {0u, 1u}) {
    centers_[i] = artwork.eyeCenter(static_cast<int>(i));
    dots_[i]->centerOn(handlePosition(centers_[i], side_));
  }
}

void EyeHandles::dragChanged(int index, QPointF translation) {
  // Any index but 0 means the right eye.
  const int eye = index == 0 ? 0 : 1;
  if (!origin_) origin_ = centers_[static_cast<std::size_t>(eye)];
  const QPointF moved = *origin_ + unitTranslation(translation, side_);
  const QPointF center(clampUnit(moved.x(), 10, 90), clampUnit(moved.y(), 12, 88));
  // Unlike a wire drag, this stores the absolute centre and writes on each change, even when
  // nothing moved.
  DressUp d = settings_.get();
  if (!d.eyePositions) d.eyePositions.emplace();
  (*d.eyePositions)[eye] = center;
  settings_.set(d);
}

void EyeHandles::dragEnded() { origin_.reset(); }

}  // namespace kd
