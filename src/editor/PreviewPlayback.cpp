/*
 * Draws the preview's current frame and says how soon the next one is due. frame() and cardTick()
 * both set Mail and Messages content apart before asking currentCase(), which completes the
 * caller's inputs from the animations and renderers and lets previewCase() choose. Each then
 * branches on that case, so a new case needs both a drawing and a rate. A renderer that yields no
 * image leaves the still frame or, in a live finish, another candidate. Time comes in as `now`;
 * the strip and usage motion come from the animations object that callers drive through
 * animations().
 */
#include "editor/PreviewPlayback.h"

#include "live/ai/strip/ThinkingStrip.h"

#include <algorithm>

namespace kd {

namespace {
// A renderer's frame, or the still when it has none.
QImage orStill(const QImage& frame, const QImage& still) { return frame.isNull() ? still : frame; }

// The strip renderer the animations call: `render`, else the host's still as a one-frame
// strip; the host hears of each strip handed over.
PreviewAnimations::RenderStrip hostedStripRenderer(PreviewAnimations::RenderStrip render,
                                                   const PreviewPlayback::Host& host) {
  // Only a missing renderer is replaced. The lambda copies host.still rather than keeping the host
  // reference, since the host may be a temporary such as the constructor's default argument.
  if (!render && host.still) {
    render = [still = host.still](const Style&, const PreviewAnimations::StripDone& done) {
      auto strip = std::make_shared<ThinkingStrip>();
      strip->image = still();
      strip->side = strip->image.width();
      strip->frameCount = 1;
      done(std::move(strip));
    };
  }
  // With neither a renderer nor a still, the empty function goes on as it is; wrapped, it would
  // look set and throw std::bad_function_call when called.
  if (!render || !host.stripArrived) return render;
  return [render, arrived = host.stripArrived](const Style& style, PreviewAnimations::StripDone done) {
    // `done` runs before `arrived`, so the host is told only after the strip has been handed over.
    render(style, [arrived, done = std::move(done)](std::shared_ptr<const ThinkingStrip> strip) {
      done(std::move(strip));
      arrived();
    });
  };
}
}  // namespace

// renderers_ is declared before animations_ in the class, so it is already filled when its
// thinkingStrip is read here; swapping the two members would read it before construction.
PreviewPlayback::PreviewPlayback(const platform::Clock& clock, PreviewAnimations::Schedule schedule,
                                 PreviewRenderers renderers, const Host& host)
    : renderers_(std::move(renderers)),
      animations_(clock, std::move(schedule), hostedStripRenderer(renderers_.thinkingStrip, host)) {}

// Overwrites four fields on a copy, whatever the caller put there. usageMotion needs both the
// running motion and its transition sheet, because frame() dereferences the two without a check;
// the strip and water flags likewise stand for things their cases use unchecked.
PreviewInputs PreviewPlayback::inputs(const PlaybackState& state) const {
  PreviewInputs in = state.inputs;
  in.usageMotion = animations_.usageMotion().has_value() && state.usageTransition.has_value();
  in.previewStrip = animations_.strip() != nullptr;
  in.waterKey = state.waterKey.has_value();
  in.waterScene = static_cast<bool>(renderers_.waterFill);
  return in;
}

PreviewCase PreviewPlayback::currentCase(const PlaybackState& state) const { return previewCase(inputs(state)); }

std::optional<double> PreviewPlayback::tickInterval(PreviewCase previewCase, bool reduceMotion, bool turningDisc) {
  switch (previewCase) {
    case PreviewCase::chromeExample:
    case PreviewCase::thinkingStrip:
      if (reduceMotion) return std::nullopt;
      return kFastTick;
    // Reduce Motion is not consulted: once a usage change is the case, it ticks to its end.
    case PreviewCase::usageChange:
      return kFastTick;
    case PreviewCase::finderFace:
    case PreviewCase::liveFinish:
      if (reduceMotion) return std::nullopt;
      return kLiveTick;
    // The water thinking preview plays the strip by its own clock: the stage ticks it as fast.
    // The water and its thinking preview move at 30 frames a second by their own clocks;
    // Reduce Motion gives no water key and keeps strips off the water.
    case PreviewCase::waterThinking:
    case PreviewCase::waterFill:
      return kFastTick;
    case PreviewCase::musicPlayer:
      return turningDisc ? 0.05 : 1.0;
    // The compass rests between moves: the stage asks safariTick.
    case PreviewCase::safariCompass:
    // None here does not mean at rest: these rates depend on more of the state, so cardTick() asks
    // chromeLiveTick(), safariTick() or shaderTick() before it would get here.
    case PreviewCase::shader:
    case PreviewCase::chromeLive:
    case PreviewCase::still:
      return std::nullopt;
  }
  return std::nullopt;
}

// Needs a strip to be present. `k` counts the strip's own cells, not the fixed steps that
// ThinkingStrip::frame() takes.
QImage PreviewPlayback::stripCell(int k) const { return animations_.strip()->nativeFrame(k); }

// effectApp must be set. The candidates are drawn before one is chosen, because the choice depends
// on which came out non-null; renderers therefore run even when their image is then dropped.
QImage PreviewPlayback::liveFinishFrame(const PlaybackState& state, const QImage& still, double now) const {
  const LocalApp& effect = *state.inputs.effectApp;
  const bool reduce = state.inputs.reduceMotion;
  const auto strip = animations_.strip();
  QImage player = effect.livePlayer() && renderers_.playerFrame ? renderers_.playerFrame(effect) : QImage();
  // The end itself is excluded: with chromeUntil at 101 the example shows at 100.9 but no longer
  // at 101.
  const bool preview = !reduce && state.chromeUntil && *state.chromeUntil > now;
  QImage chrome = effect.chromeSpin && state.inputs.chromeLive && renderers_.chromeFrame
                      ? renderers_.chromeFrame(preview)
                      : QImage();
  QImage tile = renderers_.aiTileFrame ? renderers_.aiTileFrame(state.style) : QImage();
  switch (liveFrame({.playerFrame = !player.isNull(),
                     .chromeFrame = !chrome.isNull(),
                     .previewStrip = strip && strip->frameCount > 0,
                     .localAppSelected = state.inputs.localApp != nullptr,
                     .sample = state.sample,
                     .aiTileFrame = !tile.isNull()})) {
    case LiveFrame::player:
      return player;
    case LiveFrame::chrome:
      return chrome;
    case LiveFrame::strip:
      // Counted by the strip's own length: one second in is step 30, and in a strip of 8 cells 30
      // mod 8 gives cell 6.
      return orStill(stripCell(stripFrameIndex(false, animations_.stripStarted(), now, strip->frameCount)), still);
    case LiveFrame::aiTile:
      return tile;
    case LiveFrame::still:
      return still;
  }
  return still;
}

QImage PreviewPlayback::liveAppFrame(const PlaybackState& state, const QImage& still, double now) const {
  const LocalApp* app = state.inputs.localApp;
  if (!app) return still;
  if (state.content == CardContent::mail && renderers_.mailEnvelope) {
    // Elapsed time is held at 0 or more, so a mode whose start lies ahead of `now` shows its first
    // moment: started at 99, `now` 100 gives 1; started at 101 gives 0.
    return orStill(renderers_.mailEnvelope(*app, still, state.mailMode, std::max(0.0, now - state.mailStarted),
                                           state.inputs.reduceMotion),
                   still);
  }
  if (state.content == CardContent::messages && renderers_.messagesBubble) {
    return orStill(renderers_.messagesBubble(*app), still);
  }
  return still;
}

QImage PreviewPlayback::frame(const PlaybackState& state, const QImage& still, double now) const {
  // Comes before the case, so a Mail or Messages app keeps its own preview even while a Chrome
  // example is on.
  if (state.content == CardContent::mail || state.content == CardContent::messages) {
    return liveAppFrame(state, still, now);
  }
  const bool reduce = state.inputs.reduceMotion;
  switch (currentCase(state)) {
    case PreviewCase::chromeExample:
      if (!renderers_.chromeExample || !state.chromeUntil) return still;
      // chromeUntil is the example's end, so its time is worked back from there: for a 1.5 s
      // example ending at 100.5, `now` 100 gives 1. Under Reduce Motion the time is fixed.
      return orStill(renderers_.chromeExample(still, chromeExampleTime(reduce, *state.chromeUntil, now)), still);
    case PreviewCase::finderFace:
      if (!renderers_.finderFace) return still;
      return orStill(renderers_.finderFace(*state.inputs.localApp, still, now), still);
    case PreviewCase::safariCompass:
      if (!renderers_.safariCompass) return still;
      return orStill(
          renderers_.safariCompass(*state.inputs.localApp, state.safariSampleDownload, state.safariSampleLoading),
          still);
    case PreviewCase::liveFinish:
      return liveFinishFrame(state, still, now);
    case PreviewCase::usageChange:
      // Both dereferences rest on inputs(), which reports a usage motion only when the motion and
      // the transition exist.
      return orStill(state.usageTransition->frame(now - animations_.usageMotion()->started), still);
    case PreviewCase::waterThinking:
    case PreviewCase::thinkingStrip: {
      const ThinkingStrip& strip = *animations_.strip();
      // A strip can be present yet hold no cells, which leaves nothing to index.
      if (strip.frameCount <= 0) return still;
      // Played by the fixed step count, which the strip maps onto its own cells.
      const int k = stripFrameIndex(reduce, animations_.stripStarted(), now, ThinkingStrip::count);
      return orStill(strip.frame(k), still);
    }
    case PreviewCase::chromeLive: {
      if (!renderers_.chromeFrame) return still;
      const bool preview = !reduce && state.chromeUntil && *state.chromeUntil > now;
      return orStill(renderers_.chromeFrame(preview), still);
    }
    case PreviewCase::waterFill:
      // While the example shows, the level stands at it.
      return orStill(renderers_.waterFill(*state.waterKey, state.sample ? std::nullopt : animations_.waterRamp(), now),
                     still);
    case PreviewCase::shader:
      if (!renderers_.shader) return still;
      return orStill(renderers_.shader(*state.inputs.localApp, state.iconFrame, state.iconPixels), still);
    // The music tile is drawn by no renderer here, so movement at its ticks has to come from the
    // still the caller passes.
    case PreviewCase::musicPlayer:
    case PreviewCase::still:
      return still;
  }
  return still;
}

std::optional<double> PreviewPlayback::chromeLiveTick(const PlaybackState& state) const {
  const bool loading = renderers_.chromeLoading && renderers_.chromeLoading();
  // An example counts for as long as chromeUntil holds a value, even a past one: with 99 at `now`
  // 100, frame() already shows the live orb, yet ticks go on until the value is reset.
  if (chromeLivePaused(state.inputs.reduceMotion, state.chromeUntil.has_value(), loading)) return std::nullopt;
  return kFastTick;
}

std::optional<double> PreviewPlayback::cardTick(const PlaybackState& state) const {
  if (!livePlayback(state.content)) return std::nullopt;
  // Same order as in frame(), so the rate belongs to the picture being shown.
  if (state.content == CardContent::mail || state.content == CardContent::messages) return liveAppTick(state);
  const PreviewCase shown = currentCase(state);
  if (shown == PreviewCase::chromeLive) return chromeLiveTick(state);
  if (shown == PreviewCase::safariCompass) return safariTick(state);
  if (shown == PreviewCase::shader) return shaderTick(state);
  const LocalApp* app = state.inputs.effectApp;
  // Only the music player case reads this; an app without playback counts as not turning.
  const bool turning = app && app->playback && rotates(app->playback->template_);
  return tickInterval(shown, state.inputs.reduceMotion, turning);
}

std::optional<double> PreviewPlayback::shaderTick(const PlaybackState& state) {
  const LocalApp* app = state.inputs.localApp;
  if (!app || state.inputs.reduceMotion) return std::nullopt;
  const std::optional<IconShader>& shader = app->activeShader();
  if (!shader || !shader->canAnimate()) return std::nullopt;
  return kFastTick;
}

std::optional<double> PreviewPlayback::liveAppTick(const PlaybackState& state) const {
  const LocalApp* app = state.inputs.localApp;
  if (!app || state.inputs.reduceMotion) return std::nullopt;
  // An unset mailMoving counts as at rest, so the envelope is still drawn but not ticked.
  if (state.content == CardContent::mail && renderers_.mailMoving && renderers_.mailMoving(*app, state.mailMode)) {
    return kFastTick;
  }
  if (state.content == CardContent::messages && renderers_.messagesMoving && renderers_.messagesMoving(*app)) {
    return kLiveTick;
  }
  return std::nullopt;
}

std::optional<double> PreviewPlayback::safariTick(const PlaybackState& state) const {
  const LocalApp* app = state.inputs.localApp;
  // Takes the same sample flags that frame() gives the compass, so both judge one state. Reduce
  // Motion is not looked at here; safariMoving alone decides.
  if (!app || !renderers_.safariMoving ||
      !renderers_.safariMoving(*app, state.safariSampleDownload, state.safariSampleLoading)) {
    return std::nullopt;
  }
  return kLiveTick;
}

}  // namespace kd
