/*
 * Turns an owner's clock ticks into shader frames. Each refresh checks whether the finish plays
 * and a frame is due, works out phase, pointer, wake and strokes for the effect, and passes them
 * to submit, which hands them to the bitmap; showFinishedFrame later moves the finished picture
 * into image_. Output mode must be prepared before refreshLive or resizeOutput has any effect,
 * while live mode makes its bitmap on demand. Wake, trail, tilt and flow time carry over between
 * ticks, so the order in which a tick reads and updates them matters.
 */
#include "shaders/views/IconShaderView.h"

#include "platform/MainThread.h"
#include "shaders/ScaledAboutCenter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kd {

namespace {

// Slightly under 1/30 s, so a 33 ms timer tick is not refused for coming just too early.
constexpr double kFrameInterval = 1.0 / 31;
constexpr double kSnowSettle = 1.35;
constexpr std::size_t kSnowSegments = 24;
// Ticks further apart than this start the interaction over.
constexpr double kInteractionBreak = 0.35;

// Lava flow is absent although it flows: it gets no pointer and therefore no wake.
bool followsPointer(ShaderEffect effect) {
  return effect == ShaderEffect::fire || effect == ShaderEffect::smoke || effect == ShaderEffect::gold ||
         effect == ShaderEffect::grass || effect == ShaderEffect::snow;
}

// These effects take their phase from the accumulated flowTime_ instead of the clock, which lets
// them pause without a jump.
bool flows(ShaderEffect effect) {
  return effect == ShaderEffect::fire || effect == ShaderEffect::lavaFlow || effect == ShaderEffect::smoke ||
         effect == ShaderEffect::snow;
}

// The pointer (−1…1 each axis) as a point of the unit square.
QPointF unitPoint(QPointF pointer) { return (pointer + QPointF(1, 1)) / 2; }

// Eases a tilt of 0 to 1 with no slope at either end: flip's first step of 0.17 becomes a phase of
// about 0.077.
float smoothstep(float t) { return t * t * (3 - 2 * t); }

}  // namespace

IconShaderView::IconShaderView(std::shared_ptr<IconShaderScene> scene, ShaderViewServices services, QWidget* parent)
    : QWidget(parent), scene_(std::move(scene)), services_(std::move(services)), image_(scene_->still()) {
  KD_ASSERT_MAIN_THREAD();
  framePoll_.setInterval(4);
  connect(&framePoll_, &QTimer::timeout, this, [this] {
    showFinishedFrame();
    if (!bitmap_ || !bitmap_->isPending()) framePoll_.stop();
  });
}

IconShaderView::~IconShaderView() = default;

// A finished picture is collected before the checks on timing and visibility, so it shows even on
// a tick that draws nothing. The branches on the effect fill in one frame or return when nothing
// would change.
void IconShaderView::refresh(bool interacting, bool editor, std::optional<QRectF> pointerFrame) {
  KD_ASSERT_MAIN_THREAD();
  const IconShader& settings = scene_->settings();
  if (!settings.canAnimate()) return;
  showFinishedFrame();
  if (!output_ && !liveVisible()) return;

  const bool reduceMotion = services_.motion.reduceMotion();
  const bool lowPower = services_.motion.lowPowerMode();
  const ShaderEffect effect = settings.effect;
  const ShaderMotion motion = settings.motion;
  const double now = services_.clock.mediaTime();
  const bool battery = services_.onBattery ? services_.onBattery() : false;

  // A responsive finish counts as active without interaction too, so that ticks after the pointer
  // leaves can still ease the tilt back and fade the wake.
  const bool responsive =
      reactsToInteraction(effect) && (motion == ShaderMotion::automatic || motion == ShaderMotion::interaction);
  bool active = responsive || interacting;
  // In the editor a finish plays unprompted, unless its motion is set to wait for interaction.
  if (editor && !active) active = motion != ShaderMotion::interaction;
  if (!settings.plays(reduceMotion, lowPower, battery, active)) {
    stop(reduceMotion, lowPower);
    return;
  }
  if (now - lastDraw_ < kFrameInterval) return;
  // A frame still rendering is treated as no target at all: this tick neither draws nor
  // moves the animation on.
  if (bitmap_ && bitmap_->isPending()) return;
  if (!output_ && !prepareLiveTarget(editor)) return;

  const std::optional<QPointF> pointer =
      interacting && followsPointer(effect) ? pointerOver(editor, pointerFrame) : std::nullopt;
  ShaderViewFrame frame;
  if (pointer) frame.pointer = *pointer;
  if (effect == ShaderEffect::grass) frame.wake = grassWake(pointer, now);

  // Subtracted as doubles and narrowed afterwards: a float holding a large clock value would lose
  // the fractions of a second.
  const auto elapsed = static_cast<float>(now - scene_->epoch());
  float newTilt = tilt_;
  if (effect == ShaderEffect::gold && pointer) {
    // Gold's phase stays 0 while the pointer is over it, so an unmoved pointer would give the same
    // picture again.
    if (pointer == lastPointer_ && hasMovingFrame_) return;
    newTilt = 0;
  } else if (effect == ShaderEffect::gold && lastPointer_) {
    // One frame that clears the highlight the pointer left.
    newTilt = 0;
  } else if (flows(effect)) {
    // Infinite on the first tick and after a return to the still, because the last tick is then
    // kNever; the steps below cap it.
    const double gap = now - lastInteractionTick_;
    // Both flags are read before the updates below can drop the last wake or segment. The tick
    // that drops it still draws, and that frame clears the trace: a fire wake 0.40 s old is past
    // its 0.35 s, gets one last frame, and the next tick draws nothing.
    const bool wakeBefore = lastWake_.has_value();
    const bool trailBefore = !snowTrail_.empty();
    if (effect == ShaderEffect::snow) frame.strokes = updateSnowTrail(pointer, now, gap);
    if (effect == ShaderEffect::fire || effect == ShaderEffect::smoke) {
      frame.wake = flowWake(pointer, now, gap);
    } else {
      wakeCenter_.reset();
    }
    lastInteractionTick_ = now;
    const bool wakeMoves = wakeBefore && (effect == ShaderEffect::fire || effect == ShaderEffect::smoke);
    if (!wakeMoves && motion != ShaderMotion::always && !interacting && !trailBefore) return;
    // The flow pauses in place while nothing moves it, and resumes from the same time.
    flowTime_ += static_cast<float>(std::min(0.05, gap));
    // With the step capped at 0.05 s, a tick 2.45 s after the previous one moves the phase from
    // 0.30 to just 0.35.
    frame.phase = flowTime_;
  } else if (effect == ShaderEffect::water && responsive) {
    // A ripple starts when the interaction begins or when ticks were over 0.35 s apart. Staying on
    // the icon does not restart one that has ended.
    if (interacting && (!wasInteracting_ || now - lastInteractionTick_ > kInteractionBreak)) rippleStart_ = now;
    wasInteracting_ = interacting;
    lastInteractionTick_ = now;
    if (!rippleStart_) return;
    // A ripple lasts 1.15 s, so 0.3 s in the phase is about 0.26. The cap makes it end at exactly
    // 1, which the check after submit relies on.
    frame.phase = static_cast<float>(std::min((now - *rippleStart_) / 1.15, 1.0));
  } else if (effect == ShaderEffect::water) {
    // Each two-second cycle ripples for 1.15 s and rests at 1 for the remaining 0.85 s: 2.575 s
    // gives 0.575 / 1.15 = 0.5.
    frame.phase = static_cast<float>(std::min(std::fmod(static_cast<double>(elapsed), 2.0) / 1.15, 1.0));
  } else if (responsive && !(editor && effect != ShaderEffect::gold && motion == ShaderMotion::automatic)) {
    const double gap = now - lastInteractionTick_;
    lastInteractionTick_ = now;
    const float base = gap > kInteractionBreak ? 0 : tilt_;
    const float target = interacting ? 1 : 0;
    // Full tilt takes about 0.29 s for flip and 0.56 s for the others. The cap limits the first
    // tick, whose gap is infinite, to a step of 0.17 or 0.09.
    const auto step = static_cast<float>(std::min(0.05, gap) * (effect == ShaderEffect::flip ? 3.4 : 1.8));
    newTilt = target > base ? std::min(base + step, target) : std::max(base - step, target);
    // A tilt that has reached its target needs no new frame, except for grass, which keeps swaying
    // with time while the user interacts.
    if (newTilt == tilt_ && !(effect == ShaderEffect::grass && interacting)) return;
    frame.phase = smoothstep(newTilt);
    // The factor swings between 0.04 and 1, so the sway never turns negative.
    if (effect == ShaderEffect::grass) frame.phase *= 0.48f * std::sin(3.7f * elapsed) + 0.52f;
  } else if (reactsToInteraction(effect)) {
    // Without a tilt to follow, the phase swings by itself from 0 to 1 and back about every 3.8 s.
    frame.phase = (1 - std::cos(1.65f * elapsed)) / 2;
  } else {
    frame.phase = elapsed;
  }

  // When the bitmap refuses the frame, lastDraw_, tilt_ and lastPointer_ keep their old values, so
  // the next tick may try again at once.
  if (!submit(frame, output_ ? liveCanvasScale_ : settings.canvasScale())) return;
  hasMovingFrame_ = true;
  if (effect == ShaderEffect::water && frame.phase >= 1) rippleStart_.reset();
  lastPointer_ = pointer;
  tilt_ = newTilt;
  lastDraw_ = now;
}

// Ordinary motion gets the first chance to draw the new input. If refresh submits a frame, the
// dirty flag is already cleared; otherwise the last pose is drawn again with the new picture.
void IconShaderView::refreshLive(const QImage& input, bool interacting, bool editor, const QRectF& pointerFrame) {
  KD_ASSERT_MAIN_THREAD();
  if (!output_ || !bitmap_) return;
  showFinishedFrame();
  if (!input.isNull()) {
    scene_->replaceInput(input);
    liveInputDirty_ = true;
  }
  refresh(interacting, editor, pointerFrame);
  // While a frame is still rendering the flag stays set, and a later call draws the input.
  if (!liveInputDirty_ || bitmap_->isPending()) return;
  ShaderViewFrame frame = last_;
  // Before any moving frame there is no pose to repeat, so the scene's resting phase is used.
  if (!hasMovingFrame_) frame = {.phase = scene_->stillTime()};
  if (!submit(frame, liveCanvasScale_)) return;
  liveInputDirty_ = false;
  // Shown now when the workers were quick, else by the next tick: the main thread never
  // waits for them.
  if (QImage picture = bitmap_->takeFrame(false); !picture.isNull()) image_ = std::move(picture);
}

// Only marks the output as out of date; the next refreshLive does the drawing.
void IconShaderView::replaceSettings(const IconShader& settings) {
  KD_ASSERT_MAIN_THREAD();
  if (!output_ || settings == scene_->settings()) return;
  scene_->replaceSettings(settings);
  liveInputDirty_ = true;
}

// If no bitmap can be made, the view stays in live mode. The canvas scale is fixed here and does
// not follow later settings.
void IconShaderView::prepareLiveOutput(int side, std::optional<double> canvasScale) {
  KD_ASSERT_MAIN_THREAD();
  bitmap_ = ShaderBitmap::make(scene_, side);
  output_ = bitmap_ != nullptr;
  // The scene's own picture is drawn with the first tick, so no owner keeps a copy of it
  // to hand in again.
  liveInputDirty_ = output_;
  liveCanvasScale_ = canvasScale.value_or(scene_->settings().canvasScale());
}

// A side that cannot be applied yet is not remembered, so the owner has to ask again on a later
// tick. If the new bitmap cannot be made, the old one stays in use.
void IconShaderView::resizeOutput(int side) {
  KD_ASSERT_MAIN_THREAD();
  if (!output_ || !bitmap_ || side < 1 || side == bitmap_->side()) return;
  showFinishedFrame();
  if (bitmap_->isPending()) return;
  if (std::unique_ptr<ShaderBitmap> resized = ShaderBitmap::make(scene_, side)) bitmap_ = std::move(resized);
}

bool IconShaderView::prepareNativeOutput() {
  KD_ASSERT_MAIN_THREAD();
  const IconShader& settings = scene_->settings();
  // A finish that neither moves nor overflows needs no rendering: the view succeeds without
  // entering output mode, and nativeStill() stays null.
  if (!settings.canAnimate() && settings.canvasScale() == 1) return true;
  bitmap_ = ShaderBitmap::make(scene_, 256);
  if (!bitmap_) return false;
  output_ = true;
  if (settings.canvasScale() > 1) {
    // The finish overflows the icon: the native tile's still is drawn at the icon's own size.
    if (!bitmap_->submit(0, {})) return false;
    // Blocks until the still is rendered, since the owner needs it on return. It went straight to
    // the bitmap, so framesDrawn_ and last_ do not count it.
    nativeStill_ = bitmap_->takeFrame(true);
    if (nativeStill_.isNull()) return false;
  } else {
    nativeStill_ = scene_->still();
  }
  image_ = nativeStill_;
  return true;
}

void IconShaderView::finishPendingFrame() { showFinishedFrame(true); }

void IconShaderView::paintEvent(QPaintEvent*) {
  if (image_.isNull() || rect().isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Fits the picture inside the widget and centres it: a square one in a 200 by 100 view is drawn
  // 100 wide, starting at x = 50.
  const QSizeF fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
  painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), image_);
}

// A window at zero opacity still counts as visible to Qt, so it is ruled out separately.
bool IconShaderView::liveVisible() const {
  const QWidget* top = window();
  return isVisible() && top->windowOpacity() > 0 && !rect().isEmpty();
}

void IconShaderView::showFinishedFrame(bool wait) {
  if (!bitmap_) return;
  QImage picture = bitmap_->takeFrame(wait);
  // A null picture means there is nothing new, and the current one stays.
  if (picture.isNull()) return;
  image_ = std::move(picture);
  if (!output_) update();
}

std::optional<QPointF> IconShaderView::pointerOver(bool editor, const std::optional<QRectF>& pointerFrame) const {
  QRectF frame;
  if (pointerFrame) {
    frame = *pointerFrame;
  } else if (editor && isVisible()) {
    // The preview may be larger than the icon by the canvas scale; the pointer maps onto
    // the icon's own area.
    const QRectF icon = scaledAboutCenter(QRectF(rect()), 1 / scene_->settings().canvasScale());
    frame = QRectF(mapToGlobal(icon.topLeft()), icon.size());
  } else {
    return std::nullopt;
  }
  // An empty frame would divide by zero below.
  if (frame.isEmpty() || !services_.pointer) return std::nullopt;
  const QPointF mouse = services_.pointer();
  // Measured from the centre in half widths, with y negated because the screen's runs down: (75,
  // 25) in a 100-pixel frame at the origin gives (0.5, 0.5).
  const double x = 2 * (mouse.x() - frame.center().x()) / frame.width();
  const double y = -2 * (mouse.y() - frame.center().y()) / frame.height();
  // A pointer beyond the frame is held at its edge rather than dropped.
  return QPointF(static_cast<float>(std::clamp(x, -1.0, 1.0)), static_cast<float>(std::clamp(y, -1.0, 1.0)));
}

// The wake is the pointer's place plus its lead over a centre that trails behind it. Without a
// pointer the place stays and the lead fades out over 0.24 s, so it is halved after 0.12 s.
std::array<float, 4> IconShaderView::grassWake(const std::optional<QPointF>& pointer, double now) {
  const double sinceWake = lastWake_ ? now - lastWake_->time : std::numeric_limits<double>::infinity();
  if (pointer) {
    const QPointF pos = unitPoint(*pointer);
    // After more than 0.2 s the centre starts at the pointer, so coming back elsewhere causes no
    // sudden sweep.
    const QPointF start = sinceWake > 0.2 || !wakeCenter_ ? pos : *wakeCenter_;
    // The constant is 1 − 1/e, the formula's value at 0.1 s, so longer gaps step no further. After
    // 0.05 s k is about 0.39: a pointer going from 0.75 to 0.25 leaves the centre near 0.55 and a
    // lead of −0.30.
    const double k = sinceWake > 0.1 ? 0.6321205588285577 : 1 - std::exp(-sinceWake / 0.1);
    const QPointF centre = start + k * (pos - start);
    wakeCenter_ = centre;
    const std::array<float, 4> wake{static_cast<float>(pos.x()), static_cast<float>(pos.y()),
                                    static_cast<float>(pos.x() - centre.x()), static_cast<float>(pos.y() - centre.y())};
    lastWake_ = Wake{wake, now};
    return wake;
  }
  if (!lastWake_) return kNoWake;
  const auto fade = static_cast<float>(std::max(0.0, 1 - sinceWake / 0.24));
  const std::array<float, 4>& v = lastWake_->value;
  wakeCenter_.reset();
  if (fade <= 0) lastWake_.reset();
  return {v[0], v[1], v[2] * fade, v[3] * fade};
}

// Unlike the grass wake, this one sits at the trailing centre, not at the pointer, and its lag is
// timed by the gap between ticks.
std::array<float, 4> IconShaderView::flowWake(const std::optional<QPointF>& pointer, double now, double gap) {
  if (pointer) {
    const QPointF pos = unitPoint(*pointer);
    const QPointF start = gap > 0.25 || !wakeCenter_ ? pos : *wakeCenter_;
    // At the 0.05 s cap k is about 0.24, so a pointer jumping from 0.75 to 0.25 pulls the centre
    // to about 0.63.
    const double k = 1 - std::exp(-std::min(0.05, gap) / 0.18);
    const QPointF centre = start + k * (pos - start);
    wakeCenter_ = centre;
    const std::array<float, 4> wake{static_cast<float>(centre.x()), static_cast<float>(centre.y()),
                                    static_cast<float>(pos.x() - centre.x()), static_cast<float>(pos.y() - centre.y())};
    lastWake_ = Wake{wake, now};
    return wake;
  }
  wakeCenter_.reset();
  if (!lastWake_) return kNoWake;
  // The disturbance slides back to the centre as it fades.
  const double fade = std::max(0.0, 1 - (now - lastWake_->time) / 0.35);
  // Squaring makes the fade quick at first and gentle at the end: 0.12 s after the pointer left,
  // about 0.43 remains.
  const auto f2 = static_cast<float>(fade * fade);
  const std::array<float, 4> v = lastWake_->value;
  if (fade <= 0) lastWake_.reset();
  return {0.5f + (v[0] - 0.5f) * f2, 0.5f + (v[1] - 0.5f) * f2, v[2] * f2, v[3] * f2};
}

// Drops settled segments, lays a new one if the pointer moved far enough, and returns the trail
// oldest first with each segment's age.
std::vector<SnowStroke> IconShaderView::updateSnowTrail(const std::optional<QPointF>& pointer, double now, double gap) {
  std::erase_if(snowTrail_, [now](const SnowSegment& segment) { return now - segment.time >= kSnowSettle; });
  if (!pointer) {
    snowAnchor_.reset();
  } else {
    const QPointF pos = unitPoint(*pointer);
    if (!snowAnchor_ || gap >= 0.25) {
      // A new piece of trail starts here rather than joining across the gap.
      snowAnchor_ = pos;
    } else if (const QPointF d = pos - *snowAnchor_; QPointF::dotProduct(d, d) >= 0.0012) {
      // Reached by moves of at least about 0.035 of the side, the root of 0.0012. Shorter ones
      // leave the anchor in place and so add up: 0.03 lays nothing, but going on to 0.07 lays one
      // segment from 0. A full trail gives up its oldest.
      if (snowTrail_.size() >= kSnowSegments) snowTrail_.erase(snowTrail_.begin());
      snowTrail_.push_back({{static_cast<float>(snowAnchor_->x()), static_cast<float>(snowAnchor_->y()),
                             static_cast<float>(pos.x()), static_cast<float>(pos.y())},
                            now});
      snowAnchor_ = pos;
    }
  }
  std::vector<SnowStroke> strokes;
  strokes.reserve(snowTrail_.size());
  for (const SnowSegment& segment : snowTrail_)
    strokes.push_back({segment.path, {static_cast<float>((now - segment.time) / kSnowSettle), 0, 0, 0}});
  // Each age runs from 0 when laid towards 1 at 1.35 s, where the segment is removed.
  return strokes;
}

// Forgets the interaction in either case, while flowTime_ is kept so that a flow later resumes
// from the same point.
void IconShaderView::stop(bool reduceMotion, bool lowPower) {
  wakeCenter_.reset();
  lastWake_.reset();
  snowAnchor_.reset();
  snowTrail_.clear();
  lastPointer_.reset();
  rippleStart_.reset();
  wasInteracting_ = false;
  // The still is already on show, so repeated stops cost nothing.
  if (!hasMovingFrame_) return;
  // Stopped only because the machine runs on battery: the last frame stays, frozen.
  if (scene_->settings().motion == ShaderMotion::automatic && !reduceMotion && !lowPower) return;
  // Drops the frame under way, which would otherwise replace the still set below.
  if (bitmap_) bitmap_->discard();
  image_ = nativeStill_.isNull() ? scene_->still() : nativeStill_;
  // Has refreshLive render the resting pose at the output's own side and canvas scale. A native
  // still already fits and needs no redraw.
  if (output_ && nativeStill_.isNull()) liveInputDirty_ = true;
  hasMovingFrame_ = false;
  tilt_ = 0;
  lastInteractionTick_ = kNever;
  if (!output_) update();
}

// The view's height in device pixels sets the side, kept between 64 (32 outside the editor) and
// 512. The bitmap is replaced only when that side changes; refresh has already returned if a frame
// was pending, so none is lost.
bool IconShaderView::prepareLiveTarget(bool editor) {
  const double pixels = height() * devicePixelRatioF();
  const double side = editor ? std::max(64.0, pixels) : std::max(32.0, std::round(pixels));
  const int drawable = static_cast<int>(std::min(512.0, side));
  if (!bitmap_ || bitmap_->side() != drawable) bitmap_ = ShaderBitmap::make(scene_, drawable);
  return bitmap_ != nullptr;
}

// Needs a bitmap. An accepted frame includes the scene's current input, so the dirty flag is
// cleared here for every caller, and last_ keeps the pose for refreshLive to repeat.
bool IconShaderView::submit(const ShaderViewFrame& frame, double canvasScale) {
  if (!bitmap_->submit(frame.phase, frame.pointer, frame.wake, frame.strokes, canvasScale)) return false;
  liveInputDirty_ = false;
  // In output mode the owner's ticks collect the frame, so no polling is needed.
  if (!output_) framePoll_.start();
  last_ = frame;
  ++framesDrawn_;
  return true;
}

}  // namespace kd
