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
  const bool player = app.livePlayer().has_value();
  // The composed icon as view image and base, else the bare base with no view image.
  const auto composedOrBase = [&] {
    choice.viewImage = artwork.composedIcon();
    choice.decorationBase = choice.viewImage.isNull() ? artwork.base() : choice.viewImage;
  };
  if (!player && app.activeShader()) {
    choice.shaderScene = true;
    choice.canvasScale = app.activeShader()->canvasScale();
    choice.viewImage = renderers.shaderStill ? renderers.shaderStill(app) : QImage();
    if (choice.canvasScale > 1) {
      choice.decorationBase = artwork.composedIcon();
    } else {
      choice.decorationBase = choice.viewImage.isNull() ? artwork.base() : choice.viewImage;
    }
  } else if (app.hasArtworkEdits()) {
    composedOrBase();
  } else {
    choice.decorationBase = artwork.base();
  }
  return choice;
}

}  // namespace kd
