#include "decorations/render/DressUpRenderers.h"

#include "decorations/render/DressUpArtwork.h"

namespace kd {

DecorationStill dressUpStill() {
  return [](const LocalApp& app, const DressUp& decorations, const QImage& shaded, const QImage& layoutBase,
            double canvasScale) {
    if (shaded.isNull() || !decorations.active()) return QImage();
    const DressUpArtwork artwork(decorations, app.bundleID, shaded, layoutBase);
    return artwork.still(shaded, canvasScale);
  };
}

}  // namespace kd
