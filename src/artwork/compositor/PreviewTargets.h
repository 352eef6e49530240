// Where the parts of the last rendered frame were drawn: named regions added by the
// compositor, badges and countdown, and the outline of the artwork traced from its alpha,
// so that the editor's preview can tell which part lies under the pointer. All geometry
// is in canvas units (256 by 256, origin bottom left, y up).
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

class PreviewTargets {
 public:
  struct Region {
    std::string name;  // "Artwork", "Usage", "Emblem", "Percentage" or "Weekly reset"
    QRectF rect;
  };

  // Appends a region; duplicates are allowed and lookups use the latest.
  void add(std::string name, const QRectF& rect);

  // Traces the image's outline (replacing both paths) and appends "Artwork" = (0, 0, 256, 256).
  // Leaves both paths unchanged when the image is null.
  void addArtwork(const QImage& image);

  // The rectangle of the most recently added region with that name.
  std::optional<QRectF> rect(std::string_view name) const;

  // For the latest region with that name: "Artwork" gives the outer outlines of the artwork,
  // "Emblem" the region's rectangle, any other name the silhouette within the rectangle.
  // Empty when there is no such region.
  QPainterPath path(std::string_view name) const;

  // The part under `point` of a preview `side` points wide, in the preview's coordinates
  // (origin top left, y down); nothing when no part is there. The latest region holding the
  // point wins when it is hit: "Emblem" always, "Artwork" inside its outer outlines but not
  // in a hole, any other region on the silhouette.
  std::optional<std::string> section(QPointF point, double side) const;

  const std::vector<Region>& regions() const { return regions_; }
  // Every traced outline, outer ones and holes, in one path (non-zero fill).
  const QPainterPath& silhouette() const { return silhouette_; }

 private:
  const Region* latest(std::string_view name) const;

  std::vector<Region> regions_;
  QPainterPath silhouette_;
  QPainterPath artworkPerimeter_;
};

}  // namespace kd
