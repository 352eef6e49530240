#include "finish/LocalAppArtwork.h"

#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/StyleArtwork.h"

namespace kd {

// The live icons' own starting artwork (the Messages bubbles, the Safari compass and
// the Mail envelopes) arrives with their renderers; until then every app starts from
// its own icon.
QByteArray LocalAppArtwork::appearanceOriginal() const { return app_.original; }

// The Finder face drawn over its background arrives with the Finder live face; until
// then a Finder record's base is that of any other app.
QImage LocalAppArtwork::base() const { return kd::base(app_.style, std::nullopt, appearanceOriginal()); }

QImage LocalAppArtwork::composedIcon() const {
  const QImage edited = base();
  if (edited.isNull() || !app_.style.emblem) return edited;
  return artwork(edited, app_.style, std::nullopt, {.rasterSide = 1024});
}

// The shader scene's still image arrives with the icon shaders; until then the
// decorations are drawn on the composed icon.
QImage LocalAppArtwork::artworkBeforeDressUp() const { return composedIcon(); }

// The Messages and Safari live artwork, the shader's still image and the decorations
// arrive with their rooms; until then the still icon is the composed icon.
QImage LocalAppArtwork::icon() const { return artworkBeforeDressUp(); }

}  // namespace kd
