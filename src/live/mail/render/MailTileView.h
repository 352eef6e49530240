// The drawing of one overlay panel of the activity tiles: the tile's artwork (an envelope
// frame or the finished icon) in the middle, an optional reflection over it, and the badge
// effect around the Dock's own badge plate, whose area stays clear so that the plate the
// Dock draws below the click-through panel shows through. Only the wax seal covers the
// plate, and prints the count itself. The owner sets the fields and asks for a redraw;
// the setters below ask for one themselves when a visible value changes. Qt paints y-down.
#pragma once

#include "live/badges/BadgeOptions.h"
#include "live/badges/render/BadgeFire.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace kd {

class MailTileView {
 public:
  // The panels make the view this many times the tile, centred on it; the artwork fills
  // the middle and effects may reach into the margin.
  static constexpr double canvasScale = 1.65;

  // Called when the view must be painted again.
  std::function<void()> needsDisplay;

  // Takes the badge plate the panel measured (view coordinates; none without a badge) and
  // whether the panel is on the Dock. Keeps it slightly shrunk and nudged left and down,
  // redraws, and answers an empty hole: the view keeps the plate clear itself.
  std::optional<QRectF> fitBadge(const std::optional<QRectF>& badge, bool dock);

  const QImage& image() const { return image_; }
  // Redraws when the picture is another one.
  void setImage(const QImage& image);
  const std::optional<QString>& badgeText() const { return badgeText_; }
  void setBadgeText(const std::optional<QString>& text);
  const std::optional<QRectF>& badgeRect() const { return badgeRect_; }
  // Always redraws.
  void setBadgeRect(const std::optional<QRectF>& rect);
  double badgeOpacity() const { return badgeOpacity_; }
  void setBadgeOpacity(double opacity);
  double artworkOpacity() const { return artworkOpacity_; }
  void setArtworkOpacity(double opacity);
  double intensity() const { return intensity_; }
  void setIntensity(double intensity);

  // These change at every frame; the owner redraws once after setting them all.
  bool fitsDock = false;
  FireDraft draft;
  BadgeEffect effect = BadgeEffect::fire;
  double fireHeat = 0;
  double fireTime = 0;
  // Clips the artwork to the middle of the tile, for an envelope drawn over Mail's own icon.
  bool usesSystemBacking = false;
  QImage reflection;

  // Paints the whole view over `bounds`; the badge rectangle is relative to its top left.
  void paint(QPainter& painter, const QRectF& bounds) const;

 private:
  void redraw() const;
  void paintEffect(QPainter& painter, const QRectF& bounds) const;

  QImage image_;
  std::optional<QString> badgeText_;
  std::optional<QRectF> badgeRect_;
  double badgeOpacity_ = 1;
  double artworkOpacity_ = 1;
  double intensity_ = 0;
};

}  // namespace kd
