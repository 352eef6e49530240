/*
 * Decides from an app's record whether it gets a custom tile, then picks that tile's artwork: the
 * shader's still if one can be made, else the composed icon of its edits, else the base alone for
 * decorations to stand on.
 */
#include "dock/tiles/CustomTileArtwork.h"

#include "finish/LocalAppArtwork.h"

namespace kd {

bool admitsCustomTile(const LocalApp& app) {
  if (app.mailActivity && (app.mailActivity->envelope() != MailTheme::classic || app.hasLiveFinish())) return false;
  if (app.messages || app.finderFace || app.safariCompass || app.chromeSpin) return false;
  return app.hasEdits() || app.livePlayer();
}

CustomTileArtwork chooseCustomTileArtwork(const LocalApp& app, const Renderers& renderers) {
  const LocalAppArtwork artwork(app, renderers);
  CustomTileArtwork choice;
  // A shader whose scene cannot be built leaves the tile as if it had none.
  const QImage still =
      !app.livePlayer() && app.activeShader() && renderers.shaderStill ? renderers.shaderStill(app) : QImage();
  if (!still.isNull()) {
    choice.shaderScene = true;
    choice.canvasScale = app.activeShader()->canvasScale();
    choice.viewImage = still;
    // A canvas larger than the icon holds a still that spills past the icon's edge, so the
    // decorations stand on the composed icon instead.
    choice.decorationBase = choice.canvasScale > 1 ? artwork.composedIcon() : still;
  } else if (app.hasArtworkEdits()) {
    choice.viewImage = artwork.composedIcon();
    choice.decorationBase = choice.viewImage.isNull() ? artwork.base() : choice.viewImage;
  } else {
    choice.decorationBase = artwork.base();
  }
  return choice;
}

}  // namespace kd
