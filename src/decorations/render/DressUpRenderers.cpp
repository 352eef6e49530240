/*
 * Turns an app's decoration settings into pictures: one function paints them once at rest, the
 * other yields a painter that is called for each frame. Both give an empty result when the picture
 * is null or no decoration is active. The running painter lays the artwork out once, then on each
 * frame refreshes the animation from the surroundings and repaints only when something changed.
 */
#include "decorations/render/DressUpRenderers.h"

#include "decorations/render/DressUpAnimation.h"
#include "decorations/render/DressUpArtwork.h"

#include <memory>

namespace kd {

DecorationStill dressUpStill() {
  return [](const LocalApp& app, const DressUp& decorations, const QImage& shaded, const QImage& layoutBase,
            double canvasScale) {
    if (shaded.isNull() || !decorations.active()) return QImage();
    // Laid out on the icon itself, whatever canvas they are then drawn on.
    const QImage& icon = layoutBase.isNull() ? shaded : layoutBase;
    // The icon is both the decorated image and the silhouette the lights and eyes follow; `shaded`
    // only receives the paint.
    const DressUpArtwork artwork(decorations, app.bundleID, icon, icon);
    return artwork.still(shaded, canvasScale);
  };
}

DecorationOverlay dressUpOverlay(DecorationSurroundings surroundings) {
  return [surroundings = std::move(surroundings)](const LocalApp& app, const DressUp& decorations, const QImage& base,
                                                  int) -> DecorationFrames {
    if (base.isNull() || !decorations.active()) return {};
    struct Run {
      DressUpArtwork artwork;
      DressUpAnimation animation;
      QImage input, output;  // the last frame handed in and the picture made of it
    };
    // Held by shared pointer so that copies of the returned function continue one animation and
    // share one stored picture.
    auto run = std::make_shared<Run>(Run{DressUpArtwork(decorations, app.bundleID, base), {}, {}, {}});
    return [surroundings, run](const DecorationFrameInput& in) -> QImage {
      if (in.shaded.isNull()) return {};
      const auto ask = [](const std::function<bool()>& f) { return f && f(); };
      // Comes before the reuse test, so the animation advances even on frames that are not
      // repainted. An unset surrounding reads as the origin, zero or false.
      const bool changed = run->animation.refresh(run->artwork.settings(), run->artwork.capBounds(),
                                                  {.frame = in.screenFrame,
                                                   .pointer = surroundings.pointer ? surroundings.pointer() : QPointF(),
                                                   .now = surroundings.now ? surroundings.now() : 0,
                                                   .switcherSelected = in.switcherSelected,
                                                   .reduceMotion = ask(surroundings.reduceMotion),
                                                   .lowPower = ask(surroundings.lowPowerMode),
                                                   .onBattery = ask(surroundings.onBattery)});
      // Equal cache keys mean the same pixel data; a new or edited image has another key and is
      // painted again.
      if (!changed && !run->output.isNull() && run->input.cacheKey() == in.shaded.cacheKey()) return run->output;
      run->input = in.shaded;
      run->output = run->artwork.drawnOver(in.shaded, run->animation.frame());
      return run->output;
    };
  };
}

}  // namespace kd
