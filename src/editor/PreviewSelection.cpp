/*
 * Picks what a preview draws from plain flags and app records, with no state kept between calls.
 * One function ranks the renderers through early returns, so moving a check changes which renderer
 * wins; a second ranks the frames for the live-finish case in the same way. The remaining helpers
 * turn times into an animation position or a strip cell and settle pausing and thumbnail use.
 */
#include "editor/PreviewSelection.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace kd {

PreviewCase previewCase(const PreviewInputs& in) {
  const LocalApp* app = in.localApp;
  const bool chrome = app && app->chromeSpin;
  const bool player = app && app->livePlayer();
  if (in.chromeExample && chrome) return PreviewCase::chromeExample;
  if (app && app->finderFace) return PreviewCase::finderFace;
  if (app && app->safariCompass) return PreviewCase::safariCompass;
  // Without a local app, a live finish on the effect app is enough. With one, the effect app must
  // also be a player or have chromeSpin; otherwise the checks below decide.
  if (const LocalApp* effect = in.effectApp;
      effect && effect->hasLiveFinish() && (!app || effect->livePlayer() || effect->chromeSpin)) {
    return PreviewCase::liveFinish;
  }
  if (app && app->activeShader()) return PreviewCase::shader;
  if (player) return PreviewCase::musicPlayer;
  if (chrome && in.chromeLive) return PreviewCase::chromeLive;
  if (in.usageMotion && !in.reduceMotion) return PreviewCase::usageChange;
  if (in.styleUsesWater && in.previewStrip && !in.reduceMotion) return PreviewCase::waterThinking;
  if (in.previewStrip) return PreviewCase::thinkingStrip;
  if (in.waterScene && in.waterKey) return PreviewCase::waterFill;
  return PreviewCase::still;
}

LiveFrame liveFrame(const LiveFrameInputs& in) {
  if (in.playerFrame) return LiveFrame::player;
  if (in.chromeFrame) return LiveFrame::chrome;
  if (in.previewStrip) return LiveFrame::strip;
  if (!in.localAppSelected && !in.sample && in.aiTileFrame) return LiveFrame::aiTile;
  return LiveFrame::still;
}

bool chromeLivePaused(bool reduceMotion, bool exampleRuns, bool loading) {
  return reduceMotion || (!exampleRuns && !loading);
}

double chromeExampleTime(bool reduceMotion, double until, double now) {
  return reduceMotion ? 0.35 : std::max(0.0, 1.5 - (until - now));
}

int stripFrameIndex(bool reduceMotion, double started, double now, int count) {
  assert(count > 0);
  if (reduceMotion) return count / 2;
  // The remainder is taken in double, so a long run cannot overflow the int: 1.5 s gives cell 45,
  // which is 21 in a strip of 24.
  const double cells = std::floor(std::max(0.0, now - started) * 30);
  return static_cast<int>(std::fmod(cells, count));
}

bool usesThumbnail(double side) { return side <= 100; }

}  // namespace kd
