// The artwork of a configured app: its starting artwork, the edited base, the base
// with its emblem and the still icon shown in lists, sheets and exports. Each is
// computed on demand from the record; the expensive part of the base is cached by
// the style's base artwork. The live icons' artwork, the shader's still and the
// decorations come from the renderers handed in; without one, its step is skipped.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "live/finder/records/FinderPose.h"
#include "records/LocalApp.h"

#include <QByteArray>
#include <QImage>

namespace kd {

class LocalAppArtwork {
 public:
  // Both must outlive the object.
  explicit LocalAppArtwork(const LocalApp& app, const Renderers& renderers = noRenderers())
      : app_(app), renderers_(renderers) {}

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
  // The custom artwork behind a Finder face; null unless the artwork source is custom.
  QImage finderBackground() const;
  // One frame of `face` in `pose` at `side` pixels over `background`, with the style's
  // tint and treatment; null without a Finder renderer.
  QImage finderBase(const FinderFace& face, const FinderPose& pose, int side, const QImage& background) const;
  // finderBase() with the style's emblem drawn on at `side` pixels.
  QImage finderFrame(const FinderFace& face, const FinderPose& pose, int side, const QImage& background) const;

 private:
  // The live icon's still picture when the record has no edits of its own; else null.
  QImage liveStill() const;

  const LocalApp& app_;
  const Renderers& renderers_;
};

}  // namespace kd
