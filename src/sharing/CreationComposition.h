// The share card: an icon frame (or a before-and-after pair) over a backdrop, with the
// sample badge over the icon and the brand mark at the bottom, laid out at the design size
// of its shape and drawn at any scale.
#pragma once

#include "artwork/records/Paints.h"
#include "sharing/CardChoices.h"
#include "sharing/StudioBrandArtwork.h"

#include <QImage>
#include <QSizeF>

class QPainter;

namespace kd::sharing {

struct CreationComposition {
  // The icon frame shown (a frame of the share snapshot).
  QImage icon;
  // Null: a single icon; else the card shows this, an arrow, then `icon`.
  QImage original;
  // Null: none; else drawn centred over the icon at 1.32 times its frame.
  QImage badgeOverlay;
  // The icon image is drawn this much larger than its frame, so overflowing flames or
  // snow stay visible while the icon keeps the frame's size.
  double canvasScale = 1;
  CreationAspect aspect = CreationAspect::square;
  CreationBrand brand = CreationBrand::none;
  CardBackdrop backdrop = CardBackdrop::dark;
  // The paint of the "Custom" backdrop.
  AnimationTint tint;
  // The program's own icon as the Dock shows it, for the "App icon" mark; handed in by
  // the caller, since the card cannot reach the Dock. Null: no mark.
  QImage appIcon;
  // The brand's wordmark; null when its resource is missing, which leaves it out.
  QImage wordmark = studioWordmark();

  // The card's size in points.
  QSizeF designSize() const { return sharing::designSize(aspect); }
  // Draws the card over (0, 0, designSize) in the painter's coordinates.
  void draw(QPainter& painter) const;
  // The card at `scale` device pixels per point (the output edge ÷ 360 when exporting).
  QImage render(double scale) const;
};

}  // namespace kd::sharing
