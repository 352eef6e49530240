// The live icons' renderers the editor's preview draws through, handed in by the
// composition like the compositor's Renderers. Each returns the frame to show now; an
// unset one, or a null frame, leaves the preview on the still frame it was handed.
#pragma once

#include "editor/PreviewAnimations.h"
#include "editor/PreviewSamples.h"
#include "records/LocalApp.h"
#include "records/Style.h"

#include <QImage>
#include <QRectF>

#include <functional>
#include <optional>
#include <string>

namespace kd {

struct PreviewRenderers {
  // The Chrome example's orb `t` seconds after it started, over the still frame.
  std::function<QImage(const QImage& still, double t)> chromeExample;
  // The app's Finder face at `now` seconds on the editor's clock.
  std::function<QImage(const LocalApp& app, const QImage& still, double now)> finderFace;
  // The Safari compass of the app as the editor previews it, with the editor's samples
  // (a download, a page load) or Safari's own activity.
  std::function<QImage(const LocalApp& app, bool sampleDownload, bool sampleLoading)> safariCompass;
  // The app's Safari compass preview, with the same samples, moves: its needle swings, its
  // water or liquid gauge flows, or a finish plays over it.
  std::function<bool(const LocalApp& app, bool sampleDownload, bool sampleLoading)> safariMoving;
  // The app's Mail envelope playing `mode` ("idle", "arrival", "compose", "fetch") `elapsed`
  // seconds after the mode began, over `idle`, the app's own icon.
  std::function<QImage(const LocalApp& app, const QImage& idle, const std::string& mode, double elapsed,
                       bool reduceMotion)>
      mailEnvelope;
  // That envelope moves: its mode plays, or a finish is laid over it.
  std::function<bool(const LocalApp& app, const std::string& mode)> mailMoving;
  // The app's Messages bubble as the Messages presenter has it now, in the editor's look.
  std::function<QImage(const LocalApp& app)> messagesBubble;
  // That bubble moves: its dots show, it hops, or a finish is laid over it.
  std::function<bool(const LocalApp& app)> messagesMoving;
  // The app's shader finish on its canvas (the shader's canvas scale times the icon) as it
  // runs now: a finish that moves plays, and follows the pointer over `iconFrame` (the
  // largest preview's icon on screen, global, y down) as it does over the Dock tile; one
  // that stands still shows its still. `iconPixels`: the icon's side on screen in pixels.
  std::function<QImage(const LocalApp& app, const QRectF& iconFrame, int iconPixels)> shader;
  // The water-fill preview of a water-styled look at `now` seconds on the editor's clock,
  // its level moving by `ramp` when one is given.
  std::function<QImage(const WaterPreviewKey& key, const std::optional<PreviewAnimations::WaterRamp>& ramp, double now)>
      waterFill;
  // The music player's own editor preview of the app.
  std::function<QImage(const LocalApp& app)> playerFrame;
  // The live Chrome reading's editor frame; `preview` while a Chrome example runs.
  std::function<QImage(bool preview)> chromeFrame;
  // The live Chrome reading finds a page loading.
  std::function<bool()> chromeLoading;
  // The selected AI tile's current frame for the style.
  std::function<QImage(const Style& style)> aiTileFrame;
  // The thinking strip of a style, rendered away from the main thread.
  PreviewAnimations::RenderStrip thinkingStrip;
};

}  // namespace kd
