// What the preview shows at each tick: the case that applies now, how often its timeline
// ticks (1/30 s for the Chrome example, usage changes and thinking strips, 1/24 s for live
// finishes and Finder faces, paused under Reduce Motion where those pause), and the frame
// each case draws from the renderers handed in, the animations played and the still frame.
#pragma once

#include "editor/PreviewAnimations.h"
#include "editor/PreviewRenderers.h"
#include "editor/PreviewSelection.h"
#include "editor/StageRules.h"
#include "finish/UsageTransition.h"

#include <QImage>
#include <QRectF>

#include <functional>
#include <optional>
#include <string>

namespace kd {

// What a frame reads of the selection and the editor's state besides the animations.
struct PlaybackState {
  PreviewInputs inputs;  // usageMotion and previewStrip are filled in from the animations
  bool sample = false;   // the example percentage is on
  Style style;
  std::optional<double> chromeUntil;  // when the Chrome example ends, on the editor's clock
  bool safariSampleDownload = false;
  bool safariSampleLoading = false;
  // A Mail or Messages app plays its own live preview in place of the edited icon's cases.
  CardContent content = CardContent::composed;
  std::string mailMode = "idle";
  double mailStarted = 0;  // when the Mail mode began playing, on the editor's clock
  // The water-fill preview's look; none when none plays.
  std::optional<WaterPreviewKey> waterKey;
  // The sheet of the usage change being played; none before the first.
  std::optional<UsageTransition> usageTransition;
  // The largest preview's icon on screen (global, y down) and its side in pixels, where a
  // shader finish meets the pointer; empty while no preview shows.
  QRectF iconFrame;
  int iconPixels = 0;
};

class PreviewPlayback {
 public:
  static constexpr double kFastTick = 1.0 / 30;
  static constexpr double kLiveTick = 1.0 / 24;

  // What the playback asks of the view it plays in: the still frame, which a missing strip
  // renderer plays as its strip, and what runs once a rendered strip was handed over.
  struct Host {
    std::function<QImage()> still;
    std::function<void()> stripArrived;
  };

  // The clock must outlive the object.
  PreviewPlayback(const platform::Clock& clock, PreviewAnimations::Schedule schedule, PreviewRenderers renderers,
                  const Host& host = {});

  PreviewAnimations& animations() { return animations_; }
  const PreviewAnimations& animations() const { return animations_; }

  PreviewCase currentCase(const PlaybackState& state) const;
  // Seconds between frames of the case's timeline; none when it shows one frame or its
  // timeline is paused. A music tile asks 20 times a second while its disc turns
  // (`turningDisc`), else once a second for its time label.
  static std::optional<double> tickInterval(PreviewCase previewCase, bool reduceMotion, bool turningDisc = false);
  // The live Chrome preview's tick: while an example runs or a page loads, without
  // Reduce Motion.
  std::optional<double> chromeLiveTick(const PlaybackState& state) const;
  // The Safari compass preview's tick: while it moves.
  std::optional<double> safariTick(const PlaybackState& state) const;
  // The shader preview's tick: 30 frames a second while the finish can move, without
  // Reduce Motion (the finish itself decides, at each tick, whether it moves).
  static std::optional<double> shaderTick(const PlaybackState& state);
  // The Mail or Messages preview's tick: 30 or 24 frames a second while it moves, without
  // Reduce Motion.
  std::optional<double> liveAppTick(const PlaybackState& state) const;
  // Seconds between the card's frames now, for its content and the case that applies; none
  // while they stand still.
  std::optional<double> cardTick(const PlaybackState& state) const;
  // The frame at `now` seconds on the editor's clock.
  QImage frame(const PlaybackState& state, const QImage& still, double now) const;

 private:
  PreviewInputs inputs(const PlaybackState& state) const;
  QImage stripCell(int k) const;
  QImage liveAppFrame(const PlaybackState& state, const QImage& still, double now) const;
  QImage liveFinishFrame(const PlaybackState& state, const QImage& still, double now) const;

  PreviewRenderers renderers_;
  PreviewAnimations animations_;
};

}  // namespace kd
