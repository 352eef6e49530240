// Which applied apps get a custom tile, and what each tile shows: the artwork in its
// panels, the canvas it is drawn on, and the base its decorations and native frames
// stand on.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "records/LocalApp.h"

#include <QImage>

namespace kd {

// Whether `app` gets a custom tile: no live icon of Mail (unless a classic envelope
// with no live finish), Messages, Finder, Safari or Chrome (even a switched-off one),
// and edits of its own or a music player.
bool admitsCustomTile(const LocalApp& app);

struct CustomTileArtwork {
  // The panels run the app's shader scene.
  bool shaderScene = false;
  // How much larger than the tile the artwork's canvas is.
  double canvasScale = 1;
  // What the panels show; null: nothing (the Dock's own icon shows through).
  QImage viewImage;
  // The icon-sized artwork under the decorations, also the fallback native frame.
  QImage decorationBase;
};

// The artwork of an admitted app. Apps with a shader that are not music players run
// their shader scene when the renderers build one (its still shows until it moves);
// without a scene a tile shows the composed icon of its artwork edits, or nothing.
CustomTileArtwork chooseCustomTileArtwork(const LocalApp& app, const Renderers& renderers);

}  // namespace kd
