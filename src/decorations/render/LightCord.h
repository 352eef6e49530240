// String lights: a dark green wire with bulbs hung around the icon's silhouette in one of
// five designs (single, double, corner wrap, loose corner, and the fixed studio wrap of
// the program's own icon), the same for the same app on every launch. Painted with a
// glow over the icon and its parts behind the icon only beside it; answers the editor's
// hit tests and where a new wire point may go. Unit space, y up.
#pragma once

#include "decorations/DressUp.h"
#include "decorations/render/DecorationMaterial.h"
#include "decorations/render/LightSpans.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kd {

class LightCord {
 public:
  struct WirePoint {
    int id = 0;
    QPointF position;
    bool operator==(const WirePoint&) const = default;
  };
  struct WirePlace {
    int span = 0;
    double t = 0;
  };

  // Lays the wire out on `base`'s silhouette; `studioWrap` picks the fixed design. The
  // bulbs are drawn from `materials`, which must outlive the cord and its copies.
  LightCord(const DressUp& settings, std::string_view bundleID, const QImage& base, bool studioWrap = false,
            const DecorationMaterials& materials = DecorationMaterials::shared());

  // Paints the wire and bulbs; `time` ≤ 0 paints every bulb lit.
  void draw(QPainter& painter, double time) const;
  // A bulb's brightness 0 … 1 at `time`.
  double intensity(int index, double time) const;

  bool hitsDecoration(QPointF point, double tolerance) const;
  // The nearest place on the visible wire within `tolerance`; on a tie the later piece.
  std::optional<WirePlace> nearestWire(QPointF point, double tolerance) const;
  // The point to add at `t` of span `span`; nothing within 0.001 of a stop or outside 0 … 1.
  std::optional<WireKnot> newKnot(int span, double t, const DressUp& settings) const;

  const std::vector<WirePoint>& wirePoints() const { return wirePoints_; }
  const LightWire& wire() const { return wire_; }
  QRectF selectionBox() const { return wire_.selectionBox; }
  double centerX() const { return centerX_; }
  double phase() const { return phase_; }
  double bulbScale() const { return bulbScale_; }
  bool mirrored() const { return mirrored_; }
  const QImage& surface() const { return surface_; }

 private:
  // `draw` on the picture `painter` paints on. Requires: premultiplied ARGB32.
  void drawOn(QPainter& painter, QImage& target, double time) const;
  // What stays the same from frame to frame at one device transform: the masks at device
  // size and the two wire passes painted with their shadows (the one behind already
  // clipped to outside the icon). A Dock tile keeps its size, so one is kept.
  struct DeviceCache {
    QTransform toDevice;
    QSize size;
    QImage surface, outside;     // Grayscale8 at device size
    std::array<QImage, 2> wire;  // behind, front; premultiplied, over `wireArea`
    std::array<QRect, 2> wireArea;
    // Each lamp's bulb, off and fully on, and its glow at full strength, placed on the
    // device; those behind the icon already clipped.
    struct Sprite {
      QImage image;
      QPoint at;
    };
    std::vector<Sprite> bulbsOff, bulbsOn;  // by lamp
    // A glow at full strength already cut to the silhouette: per pixel its four bytes
    // times the mask, as 0 … 255 floats, from `at`; `rows` holds each row's first and one
    // past last lit byte, so a frame only screens where light falls.
    struct Glow {
      std::vector<float> light;
      QPoint at;
      int width = 0;
      std::vector<std::pair<int, int>> rows;
    };
    std::vector<Glow> glows;  // by lamp
  };
  struct DeviceCacheSlot {
    std::mutex lock;
    std::shared_ptr<const DeviceCache> last;
  };
  std::shared_ptr<const DeviceCache> deviceCache(const QTransform& toDevice, QSize size) const;
  QImage paintWire(bool behind, const QTransform& toDevice, const QRect& area) const;
  // `glow` times the grey `mask` of the picture's size (none: unmasked).
  static DeviceCache::Glow maskedGlow(const DeviceCache::Sprite& glow, const QImage& mask);

  LightWire wire_;
  std::vector<WirePoint> wirePoints_;
  QImage surface_;  // the silhouette, white where the icon is solid; Grayscale8
  QImage outside_;  // its inverse
  double phase_ = 0;
  LightPalette palette_ = LightPalette::colored;
  double bulbScale_ = 1;
  LightPattern pattern_ = LightPattern::twinkle;
  double centerX_ = 50;
  bool mirrored_ = false;
  const DecorationMaterials* materials_;
  std::shared_ptr<DeviceCacheSlot> cache_ = std::make_shared<DeviceCacheSlot>();
};

}  // namespace kd
