// The renderers of the floors above the artwork (water, shaders, decorations, the live
// icons' artwork), handed down by whoever composes the program, so that the compositor and
// the finished icon can draw with them without including them. Every renderer may be
// left empty: its pass then draws nothing and hands the picture under it on unchanged.
#pragma once

#include "records/LocalApp.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

namespace kd {

struct FinderPose;

// One frame of the water-fill gauge.
struct WaterFrameInput {
  QImage base;
  double level = 0;  // 0…1
  double slope = 0;
  double time = 0;  // seconds
  double kick = 0;
  QColor color;
  double refraction = 1;
  QImage submerged;       // artwork seen under the water; null: none
  QImage submergedLight;  // light shining up from under the water; null: none
  QImage tracerLight;     // light traced through the water; null: none
  bool circular = false;  // the water clipped to the round plate of the canvas
  std::optional<int> rasterSide;
};
// The base drawn over a 128-point canvas with the liquid over its opaque pixels up to the level.
using WaterFrame = std::function<QImage(const WaterFrameInput&)>;

// What a running shader is given each frame.
struct ShaderFrameInput {
  QImage input;  // a new picture to shade; null: the one given before
  bool interacting = false;
  bool editor = false;
  QRectF pointerFrame;
  // The side in pixels the frame is shown at; 0: the side the frames were started at.
  int side = 0;
  // New settings of the running effect at the same canvas scale (a slider's step); none:
  // the ones before.
  std::optional<IconShader> settings;
};
// A running shader: its current picture for a frame; null while it has none yet.
using ShaderFrames = std::function<QImage(const ShaderFrameInput&)>;
// Starts the shader of `app` over `base` at `side` pixels, drawn on a canvas `canvasScale`
// times the icon (1: icon-sized frames, the shader's own scale: frames its finish may
// overflow); empty when no scene can be made.
using ShaderPass = std::function<ShaderFrames(const LocalApp& app, const IconShader& shader, const QImage& base,
                                              int side, double canvasScale)>;
// The current still picture of `app`'s shader scene; null when there is no scene.
using ShaderStill = std::function<QImage(const LocalApp& app)>;
// Makes the shader stills of `apps` ready at once, side by side, for a caller about to ask
// for all of them; unset: each is made when it is first asked for.
using ShaderStills = std::function<void(const std::vector<LocalApp>& apps)>;

// What running decorations are given each frame.
struct DecorationFrameInput {
  QImage shaded;       // the picture the decorations are laid over
  QRectF screenFrame;  // where it shows on screen
  std::optional<bool> switcherSelected;
};
// Running decorations: the frame with the decorations laid over it.
using DecorationFrames = std::function<QImage(const DecorationFrameInput&)>;
// Starts `app`'s decorations over `base` at `side` pixels; empty when there are none to draw.
using DecorationOverlay =
    std::function<DecorationFrames(const LocalApp& app, const DressUp& decorations, const QImage& base, int side)>;
// The still picture of `app`'s decorations laid out on `layoutBase` and drawn over `shaded`,
// whose canvas is `canvasScale` times the icon; null when there are none to draw.
using DecorationStill = std::function<QImage(const LocalApp& app, const DressUp& decorations, const QImage& shaded,
                                             const QImage& layoutBase, double canvasScale)>;

// The live icons' own artwork at rest. A null image when there is none.
struct LiveArtwork {
  // The Safari compass without motion.
  std::function<QImage(const SafariCompass&)> compassStill;
  // The Messages bubbles with no lift and no stretch.
  std::function<QImage(const MessagesOptions&)> messagesAtRest;
  // The Messages artwork in a bubble style with its front bubble lifted and stretched;
  // the installed icon itself for the native look. Callable from any thread.
  std::function<QImage(const BubbleStyle&, double lift, double stretch)> messagesBubbles;
  // The encoded idle picture of a Mail theme's envelope, as bundled; empty when the theme
  // has none.
  std::function<QByteArray(MailTheme)> mailIdleSource;
  // The Finder face in `pose` at `side` pixels over `background` (null: none).
  std::function<QImage(const FinderFace&, const FinderPose&, int side, const QImage& background)> finderStill;
  // Chrome's orb over `artwork`: its frame at any time in seconds (512 px, turning once
  // every 1.5 s). Made once per artwork; the frames may be asked from any thread.
  std::function<std::function<QImage(double time)>(const QImage& artwork)> chromeOrb;
};

struct Renderers {
  WaterFrame waterFrame;
  ShaderPass shaderPass;
  ShaderStill shaderStill;
  ShaderStills prepareShaderStills;
  DecorationOverlay decorationOverlay;
  DecorationStill decorationStill;
  LiveArtwork live;
};

// A set with no renderer at all, for callers that have none to hand.
inline const Renderers& noRenderers() {
  static const Renderers none;
  return none;
}

}  // namespace kd
