// The frames of an AI tile: the idle frame, the update from the profile's style, usage
// reading and answering state, the frame on show and its drawing into the panels.
#include "artwork/compositor/StyleArtwork.h"
#include "artwork/compositor/UsageLabelRules.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/DockOverlayClock.h"
#include "finish/LiveFinish.h"
#include "finish/UsageLabelOverlay.h"
#include "finish/UsageTransition.h"
#include "live/ai/dock/AssistantPanelArtwork.h"
#include "live/ai/dock/AssistantTileSurface.h"
#include "live/ai/dock/DockAssistantTile.h"
#include "live/ai/dock/StripCache.h"
#include "live/ai/live/AssistantApp.h"
#include "live/ai/live/AssistantTileStore.h"
#include "platform/RunOnPool.h"
#include "platform/desktop/System.h"

#include <QCursor>

#include <cmath>

namespace kd {

namespace {

// A reading older than this shows no figures.
constexpr double kReadingLifetime = 900;

std::optional<double> finite(std::optional<double> value) {
  return value && std::isfinite(*value) ? value : std::nullopt;
}

}  // namespace

QImage DockAssistantTile::baseFor(const Style& style) const {
  const ProductOriginals& originals = parts_.originals;
  return base(style, product_, std::nullopt,
              [&originals](Product product) { return QImage::fromData(originals[product]); });
}

// Composes a still without a percentage and records only the style as rendered. The recorded
// motion is false, so the first updateFrames with motion allowed finds a different state and does
// not return early.
void DockAssistantTile::idleFrame(const LiveProfile& profile) {
  const QImage base = baseFor(profile.style);
  if (base.isNull()) return;
  still_ = parts_.compose(base, profile.style, std::nullopt, {.renderers = &services_.renderers});
  rendered_ = AssistantRenderState{.style = profile.style};
}

// Each way out calls endPass once: the early returns directly, a render on the pool from its
// completion. A new return must do the same, since the next pass is timed from the end of this
// one. rendered_ is what the next pass compares with, so it is set only when the frames for a
// state are in place or no strip is wanted.
void DockAssistantTile::updateFrames(const LiveProfile& profile, bool responding, pid_t pid) {
  const QDateTime now = parts_.now();
  const double media = services_.system.clock.mediaTime();
  const Style& style = profile.style;

  std::optional<Reading> reading = store_.usageReading(id_);
  // The age limit is exclusive: a reading 899 seconds old passes, one of 900 is dropped. Dropping
  // it also takes away the percentage, the tilt sensor and the strip of water at rest below.
  if (reading && (!reading->valid(now) || !finite(reading->percent) || !reading->fetchedAt.isValid() ||
                  static_cast<double>(reading->fetchedAt.msecsTo(now)) / 1000 >= kReadingLifetime)) {
    reading.reset();
  }
  usageDeadline_ = reading ? reading->reset : std::nullopt;
  const bool conditional = hasConditionalUsage(style);
  // Conditional labels depend on the pointer or the selection, so they are kept out of the shared
  // still and strip; labeledFrame lays them over for each surface.
  const Style labelStyle = conditional ? withoutUsageLabels(style) : style;
  const std::optional<WeeklyCountdown> countdown =
      style.countdownMode && *style.countdownMode != CountdownMode::off
          ? WeeklyCountdown::make(reading ? reading->reset : std::nullopt, now)
          : std::nullopt;
  const std::optional<WeeklyCountdown> drawnCountdown = conditional ? std::nullopt : countdown;
  const bool reduceMotion = services_.system.desktop.motion.reduceMotion();
  const bool wantsSensor =
      !reduceMotion && style.usesWater() && style.waterFollowsTilt.value_or(true) && reading.has_value();
  if (wantsSensor != sensor_) setSensor(wantsSensor);
  // Without the sensor the tilt is 0, and a NaN roll becomes 0 in quantizedTilt, so NaN never
  // reaches the state, where it would make every comparison unequal.
  const double tilt = quantizedTilt(sensor_ && parts_.roll ? parts_.roll() : 0);
  const std::optional<double> percent = reading ? reading->percent : std::nullopt;
  const bool thinking = !reduceMotion && (responding || previewUntil_ > media);
  const AssistantRenderState state{.style = style,
                                   .percent = percent,
                                   .countdown = countdown,
                                   .thinking = thinking,
                                   .motion = !reduceMotion,
                                   .tilt = tilt};
  if (rendered_ == state) {
    startTracking();
    endPass();
    return;
  }
  const QImage base = baseFor(style);
  // rendered_ stays as it was, so the next pass tries again.
  if (base.isNull()) {
    startTracking();
    endPass();
    return;
  }
  labelBase_ = base;
  // Copied before the still is rebuilt below, which clears frames_. With conditional labels a new
  // countdown rebuilds the still, yet the strip matches and is put back from this copy.
  const std::optional<ThinkingStrip> kept =
      rendered_ && rendered_->matchesFrames(state) ? frames_ : std::optional<ThinkingStrip>();
  StripCache& cache = StripCache::shared();
  // Looked up before the insert or remove below touches this tile's entry. When answering starts
  // again after a still, frames_ is empty and the entry is removed, but this copy still supplies
  // the parked strip.
  const std::optional<CachedStrip> earlier = cache.find(id_);
  if (rendered_ && frames_ && state.thinking != rendered_->thinking && rendered_->style == style &&
      rendered_->percent == percent && (conditional || rendered_->countdown == countdown) && !reduceMotion &&
      rendered_->tilt == tilt) {
    // Only the thinking flag changed: park the outgoing strip for the way back.
    cache.insert(id_, {*rendered_, *frames_});
  } else if (!kept) {
    cache.remove(id_);
  }

  // Tilt, motion and the thinking flag are not tested here, so a change in those alone keeps the
  // still and a running transition.
  if (still_.isNull() || !rendered_ || rendered_->style != style || rendered_->percent != percent ||
      rendered_->countdown != countdown) {
    still_ = parts_.compose(base, labelStyle, percent,
                            {.waterTilt = tilt, .countdown = drawnCountdown, .renderers = &services_.renderers});
    frames_.reset();
    playback_.reset();
    transition_.reset();
    // A transition needs an old and a new percentage under the same style: 40 to 55 plays, a first
    // reading of 40 does not.
    if (!reduceMotion && rendered_ && rendered_->style == style && rendered_->percent && percent &&
        *rendered_->percent != *percent) {
      if (std::optional<UsageTransition> made =
              UsageTransition::make(base, labelStyle, *rendered_->percent, *percent, true, drawnCountdown)) {
        transition_ = std::make_unique<UsageTransition>(std::move(*made));
        transitionStart_ = media;
      }
    }
    startTracking();
  }

  const bool stripWanted = thinking || (!reduceMotion && style.usesWater() && reading.has_value());
  // A transition that has just started goes on without a strip, unless motion is reduced. The
  // strip is cleared here because a change of the thinking flag alone skips the rebuild above.
  if (!stripWanted) {
    frames_.reset();
    playback_.reset();
    if (reduceMotion) transition_.reset();
    rendered_ = state;
    startTracking();
    endPass();
    return;
  }
  std::optional<ThinkingStrip> found = kept;
  if (!found && earlier && earlier->state.matchesFrames(state)) found = earlier->strip;
  if (found) {
    // The process or style may have changed since the pass began. If so, rendered_ keeps its old
    // value and the next pass starts over.
    if (stillCurrent(pid, style)) showStrip(std::move(found), state);
    endPass();
    return;
  }
  const RenderStrip render = parts_.renderStrip;
  // A stopped source cannot be rearmed, so each render gets a new one. Its token goes to both the
  // worker and the completion.
  strip_ = std::stop_source();
  const std::stop_token stop = strip_.get_token();
  // Everything is captured by value and `this` is left out, because the work runs away from the
  // main thread and must not touch the tile. Until it finishes, rawFrame goes on showing the
  // transition, the outgoing strip or the still.
  auto work = [render, base, labelStyle, percent, thinking, product = product_, tilt, drawnCountdown, stop] {
    return render ? render(base, labelStyle, percent, thinking, product, tilt, drawnCountdown, kLiveStripSide, stop)
                  : std::optional<ThinkingStrip>();
  };
  platform::runOnPool(*QThreadPool::globalInstance(), life_, std::move(work),
                      [this, pid, state, stop](std::optional<ThinkingStrip> strip) {
                        // A strip for a process, profile or style that moved on meanwhile is dropped, and
                        // a stopped one is none.
                        if (!stop.stop_requested() && stillCurrent(pid, state.style))
                          showStrip(std::move(strip), state);
                        endPass();
                      });
}

// Compares the process and the whole style, but not the percentage or the thinking flag; the next
// pass picks up changes in those.
bool DockAssistantTile::stillCurrent(pid_t pid, const Style& style) const {
  if (disabled_) return false;
  const std::optional<NativeTileApp> app = running();
  if (!app || app->pid != pid) return false;
  const std::optional<LiveProfile> profile = store_.liveProfile(id_);
  return profile && profile->style == style;
}

// An empty strip is accepted too: the state then counts as rendered, so the still is shown and an
// unchanged pass does not render again. playback_ holds a copy of the former strip, so it must go
// with it.
void DockAssistantTile::showStrip(std::optional<ThinkingStrip> strip, const AssistantRenderState& state) {
  frames_ = std::move(strip);
  playback_.reset();
  rendered_ = state;
  startTracking();
}

bool DockAssistantTile::labelsConditional() const { return rendered_ && hasConditionalUsage(rendered_->style); }

int DockAssistantTile::stripSide() const { return frames_ ? frames_->side : 256; }

bool DockAssistantTile::transitionRunning() const {
  return transition_ && services_.system.clock.mediaTime() - transitionStart_ < UsageTransition::duration;
}

// A running transition covers the strip, and a strip covers the still. An expired transition may
// stay set; the time test alone ends its turn.
QImage DockAssistantTile::rawFrame() const {
  const double now = services_.system.clock.mediaTime();
  if (transitionRunning()) return transition_->frame(now - transitionStart_);
  if (frames_) return frames_->liveFrame(now);
  return still_;
}

// Conditional labels are missing from the raw frame, so for such a style the caller gets a null
// image, as it does for any style other than the rendered one.
QImage DockAssistantTile::previewFrame(const Style& style) const {
  if (!rendered_ || rendered_->style != style || hasConditionalUsage(style)) return {};
  return rawFrame();
}

// With `selected` given, it alone decides whether the labels react; without it, the pointer's
// place over `area` does. The two cases use separate overlays, so one surface's label state does
// not disturb the other's.
QImage DockAssistantTile::labeledFrame(const QRectF& area, std::optional<bool> selected) {
  QImage raw = rawFrame();
  if (raw.isNull() || !rendered_ || !hasConditionalUsage(rendered_->style)) return raw;
  const QPointF pointer = services_.overlayClock.toScreen(services_.system.desktop.input.pointer());
  const bool interacting = selected ? *selected : (!area.isEmpty() && area.contains(pointer));
  UsageLabelOverlay& labels = *usageLabels_[selected ? 1 : 0];
  return labels.render(raw, labelBase_.isNull() ? raw : labelBase_, rendered_->style, rendered_->percent,
                       usageDeadline_, rendered_->countdown, interacting, stripSide(), parts_.now());
}

void DockAssistantTile::drawInto(Surface& surface) {
  AssistantPanelArtwork& view = surface.view;
  const bool switcher = &surface == surfaces_[1].get();
  dock::DockArtworkPanel& panel = *surface.panel;
  bool changed = false;
  if ((finishApp_ && finishApp_->hasLiveFinish()) || labelsConditional()) {
    view.play(nullptr);
    const QRectF area = panel.artworkScreenFrame();
    std::optional<bool> selected;
    if (switcher) {
      const std::optional<TileInteraction> button = panel.nativeInteraction();
      // In the switcher an unknown selection becomes false rather than none, which would make
      // labeledFrame use the pointer and the other overlay.
      selected = button ? button->selected.value_or(false) : false;
    }
    changed = view.setImage(finish_->render(labeledFrame(area, selected), finishApp_ ? &*finishApp_ : nullptr,
                                            panel.artworkPointerFrame(), selected, false, stripSide()));
  } else if (transitionRunning()) {
    view.play(nullptr);
    changed = view.setImage(transition_->frame(services_.system.clock.mediaTime() - transitionStart_));
  } else if (!frames_) {
    view.play(nullptr);
    changed = view.setImage(still_);
  } else {
    const std::uint64_t opening = parts_.opening ? parts_.opening() : services_.overlayClock.shortcuts().opening();
    bool played = false;
    if (!usesCompositor_) {
      // Suppose the switcher is first visible in gesture 1. Draws in that gesture stay on this
      // branch, and the first draw with number 2 sets usesCompositor_, which moves both surfaces
      // on to playing the strip.
      if (!firstVisibleOpening_ || *firstVisibleOpening_ == opening) {
        // The gesture in which the switcher first shows the strip draws it frame by frame.
        if (switcher && panel.isVisible()) firstVisibleOpening_ = opening;
        view.play(nullptr);
        view.setImage(frames_->liveFrame(services_.system.clock.mediaTime()));
        changed = played = true;
      } else {
        usesCompositor_ = true;
      }
    }
    if (!played) {
      // Made once for each strip and shared by both views, so they play the same cells without a
      // copy each.
      if (!playback_) playback_ = std::make_shared<const ThinkingStrip>(*frames_);
      // While hidden, the switcher panel gets a fresh plain cell on each draw, marked with the
      // gesture. Once it is visible with that mark, the next draw plays; if it is visible with an
      // older mark, one more plain cell comes first.
      if (switcher && !(panel.isVisible() && view.openingShown() == opening)) {
        // Each later gesture shows one plain frame first, then plays.
        view.showFirstFrame(*frames_, opening);
      } else {
        view.play(playback_);
      }
      changed = true;
    }
  }
  if (changed) panel.redisplay();
}

}  // namespace kd
