// The renderers a share snapshot draws its scenes with, handed in by whoever composes the
// program so the snapshot never includes the floors that draw live icons. Every one may be
// left empty: the frame it would have refined then stays, and a scene whose renderer is
// missing draws the still.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "artwork/compositor/WeeklyCountdown.h"
#include "live/ai/product/Product.h"
#include "live/ai/records/LiveProfile.h"
#include "platform/MotionPreferences.h"
#include "platform/UserDefaults.h"
#include "records/LocalApp.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace kd::sharing {

// The icon compositor's drawing of `base` with `style`.
struct StillInput {
  QImage base;
  Style style;
  std::optional<double> used;
  std::optional<WeeklyCountdown> countdown;
  double glowPhase = 0.25;
  double motionLight = 0;
  double waterTime = 0;
  double waterTilt = 0;
  int side = 1024;
};

// The Messages bubble view's state for one frame.
struct BubbleFrameInput {
  MessagesOptions options;
  int side = 0;
  // The native bubble's hop, a fraction of the height.
  double nativeLift = 0;
  // A ready arrival frame for the other bubble styles; null: none.
  QImage arrivalFrame;
  bool typingDots = false;
  // The dots' phase, radians.
  double phase = 0;
};

enum class MailCycle { idle, compose, writing, arrival, glint, fetch };

struct MailFrameInput {
  MailCycle cycle = MailCycle::idle;
  int frame = 0;
  MailTheme theme = MailTheme::classic;
  std::optional<MailWritingStyle> writing;
};

// The Safari compass at `time` seconds: loading from 0, and until `loadingStopped` when set.
struct CompassFrameInput {
  SafariCompass compass;
  bool reduceMotion = false;
  bool loading = false;
  std::optional<double> progress;
  double time = 0;
  std::optional<double> loadingStopped;
};

// A prepared shader scene: its picture of `input` (null: the input it has) at `side`
// pixels, `time` seconds in, with the pointer at `pointer`; null when it has none.
using ShaderScene = std::function<QImage(const QImage& input, int side, double time, QPointF pointer)>;

// The live finish over a live icon's raw frame; null: the raw frame stays.
using LiveFrameFinish = std::function<QImage(const QImage& raw, const LocalApp& app, const QRectF& area)>;

// Where the decorations are in their motion.
struct DecorationMoment {
  double time = 0;
  QPointF gaze;
  double snowPhase = 0;
  double confettiElapsed = 0;
  double beacon = 0.65;
  bool operator==(const DecorationMoment&) const = default;
};
// Draws prepared decorations into `rect`.
using DecorationDrawing = std::function<void(QPainter& painter, const QRectF& rect, const DecorationMoment& moment)>;

struct ThinkingStripInput {
  QImage base;
  Style style;
  std::optional<double> used;
  Product product = Product::chat;
  std::optional<WeeklyCountdown> countdown;
};

// What a music player has to share: its tile `seconds` after the capture, and whether
// it moves.
struct SharedPlayback {
  std::function<QImage(double seconds)> frame;
  bool moves = false;
};

// The preferences a snapshot follows, read on the GUI thread when it is asked for.
struct SnapshotPreferences {
  bool reduceMotion = false;
  // An AI profile's thinking-pulse switch.
  bool thinkingPulse = true;
};

struct SnapshotRenderers {
  // The still rasteriser, the shaders' and decorations' slots, the live artwork at rest
  // (compass still, Messages bubbles, Finder face, Chrome orb).
  const Renderers* renderers = &noRenderers();
  std::function<QImage(const StillInput&)> artwork;
  // A configured app's finished icon at rest, as every other surface draws it: the card's
  // still of the app; null leaves the card to compose it.
  std::function<QImage(const LocalApp& app)> finishedIcon;
  // Makes one snapshot's live finish, which keeps what it made between that snapshot's
  // frames; null: raw frames stay.
  std::function<LiveFrameFinish()> liveFinish;
  std::function<QImage(const BubbleFrameInput&)> messagesFrame;
  // A Mail cycle's frame; null when the cycle has none.
  std::function<QImage(const MailFrameInput&)> mailFrame;
  std::function<QImage(const QImage& image, double amount)> mailHighlight;
  std::function<QImage(const CompassFrameInput&)> compassFrame;
  std::function<ShaderScene(const LocalApp& app, const IconShader& shader, const QImage& still)> shaderScene;
  std::function<DecorationDrawing(const LocalApp& app, const DressUp& decorations, const QImage& still)> decorations;
  // The strip's cells, 30 a second; empty when it cannot be made yet.
  std::function<std::vector<QImage>(const ThinkingStripInput&)> thinkingStrip;
  std::function<std::optional<SharedPlayback>(const LocalApp& app, MusicPlayer player)> playback;
  std::function<QImage(const LocalApp& app)> finderBackground;
  // An AI product's own icon.
  std::function<QImage(Product product)> productIcon;
  // The app record an AI profile is finished as.
  std::function<std::optional<LocalApp>(const LiveProfile& profile)> assistantApp;

  // Where Reduce Motion and the thinking-pulse switches are read, on the GUI thread only
  // (snapshotPreferences): a snapshot is handed what it follows of them.
  const platform::MotionPreferences* motion = nullptr;
  const UserDefaults* defaults = nullptr;
};

}  // namespace kd::sharing
