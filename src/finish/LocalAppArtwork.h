// The artwork of a configured app: its starting artwork, the edited base, the base
// with its emblem and the still icon shown in lists, sheets and exports. Each is
// computed on demand from the record; the expensive part of the base is cached by
// the style's base artwork.
#pragma once

#include "records/LocalApp.h"

#include <QByteArray>
#include <QImage>

namespace kd {

class LocalAppArtwork {
 public:
  explicit LocalAppArtwork(const LocalApp& app) : app_(app) {}

  // PNG data of the artwork the app starts from.
  QByteArray appearanceOriginal() const;
  // The edited base artwork; null when there is no image at all.
  QImage base() const;
  // The base with the style's emblem drawn on, at 1024 pixels; the base itself when
  // the style has no emblem. Null without a base.
  QImage composedIcon() const;
  // The artwork decorations are drawn on.
  QImage artworkBeforeDressUp() const;
  // The still icon; null when there is none.
  QImage icon() const;

 private:
  const LocalApp& app_;
};

}  // namespace kd
