/*
 * Turns an app record and the desktop's state into the image of a live face. The setters store
 * what to show and how large, and refresh does the work: pose, pupil spring, frame, shader, then a
 * redraw request if the image is new. The pose and pixel side of the last refresh decide whether
 * the next one renders again. The owner then collects the request with takeNeedsDisplay and calls
 * draw.
 */
#include "live/finder/tiles/FinderFaceView.h"

#include "finish/LocalAppArtwork.h"
#include "platform/MainThread.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kd {

namespace {

constexpr double kDecay = 9;
constexpr double kFrequency = 19;
// A longer gap between refreshes makes the pupils jump rather than swing.
constexpr double kSpringGap = 0.2;
constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 768;

}  // namespace

// Uses the exact solution of a damped oscillation, so the step length adds no error of its own.
// From 1 toward 0 at rest, a step of 0.1 s returns about 0.05 with a speed of about -8.9.
double followSpring(double target, double current, double& speed, double dt) {
  const double d = current - target, w = speed;
  const double e = std::exp(-kDecay * dt);
  const double b = (w + kDecay * d) / kFrequency;
  const double c = std::cos(kFrequency * dt), s = std::sin(kFrequency * dt);
  const double offset = d * c + b * s;
  const double next = e * (kFrequency * (b * c - d * s) - kDecay * offset);
  // Both must be small: a pupil crossing its target has no offset but is still moving fast.
  if (std::abs(next) < 0.01 && std::abs(offset) < 0.001) {
    speed = 0;
    return target;
  }
  speed = next;
  return target + e * offset;
}

FinderFaceView::FinderFaceView(const Renderers& renderers, FinderFaceInputs inputs)
    : renderers_(renderers), inputs_(std::move(inputs)) {
  KD_ASSERT_MAIN_THREAD();
}

void FinderFaceView::configure(const LocalApp& app) {
  KD_ASSERT_MAIN_THREAD();
  if (app_ == app) return;
  app_ = app;
  background_ = LocalAppArtwork(*app_, renderers_).finderBackground();
  // pixelSide() is at least 64, so 0 never matches and the next refresh rebuilds both frame and
  // shader.
  renderedSide_ = 0;
}

void FinderFaceView::setGeometry(const QSizeF& size, std::optional<double> devicePixelRatio) {
  size_ = size;
  devicePixelRatio_ = devicePixelRatio;
}

int FinderFaceView::pixelSide() const {
  const double side = std::ceil(size_.width() * devicePixelRatio_.value_or(2));
  // At scale 2, a width of 100 gives 200, a width of 20 is raised to 64 and a width of 500 is cut
  // to 768.
  return static_cast<int>(std::clamp(side, double{kSmallestSide}, double{kLargestSide}));
}

void FinderFaceView::refresh(const QRectF& frame, bool copying, std::optional<bool> selected, bool editor) {
  KD_ASSERT_MAIN_THREAD();
  if (!app_ || !app_->finderFace || size_.isEmpty()) return;
  const FinderFace& face = *app_->finderFace;
  // `now` is called unchecked and must be set; the other two inputs may be empty.
  const double now = inputs_.now();
  const bool reduceMotion = inputs_.reduceMotion && inputs_.reduceMotion();
  const QPointF pointer = inputs_.pointer ? inputs_.pointer() : QPointF();
  FinderPose pose;
  if (!face.usesInstalledArtwork.value_or(false)) {
    pose = livePose(face, frame, now, copying, {.pointer = pointer, .reduceMotion = reduceMotion});
  }
  if (face.eyes == FinderFace::Eyes::googly && !pose.concentrating && !reduceMotion) {
    // The first googly frame, or one after a long gap, takes the computed pose as it is and starts
    // with no speed.
    if (lastGooglyFrame_ && now - *lastGooglyFrame_ < kSpringGap) {
      // A clock that steps back counts as no time passed, since a negative step would make the
      // swing grow.
      const double dt = std::max(now - *lastGooglyFrame_, 0.0);
      double vx = velocity_.x(), vy = velocity_.y();
      pose.x = followSpring(pose.x, pose_.x, vx, dt);
      pose.y = followSpring(pose.y, pose_.y, vy, dt);
      velocity_ = {vx, vy};
    } else {
      velocity_ = {};
    }
    lastGooglyFrame_ = now;
  } else {
    lastGooglyFrame_.reset();
    velocity_ = {};
  }
  const int side = pixelSide();
  const bool newSide = side != renderedSide_;
  QImage image;
  // `image` stays null when neither side nor pose changed.
  if (newSide || pose != pose_) image = LocalAppArtwork(*app_, renderers_).finderFrame(face, pose, side, background_);
  if (newSide) {
    shader_ = {};
    const std::optional<IconShader>& shader = app_->activeShader();
    if (shader && renderers_.shaderPass && !image.isNull())
      shader_ = renderers_.shaderPass(*app_, *shader, image, side, 1);
    renderedSide_ = side;
  }
  QImage output = image;
  if (shader_) {
    // A new scene holds its picture already.
    const QImage shaded = shader_({.input = newSide ? QImage() : image,
                                   .interacting = selected.value_or(frame.contains(pointer)),
                                   .editor = editor,
                                   .pointerFrame = frame});
    if (!shaded.isNull()) output = shaded;
  }
  // With no new frame and no shader output the last image stays. The key identifies the image's
  // data, so pixels are not compared.
  if (!output.isNull() && output.cacheKey() != renderedFrame_.cacheKey()) {
    renderedFrame_ = std::move(output);
    needsDisplay_ = true;
  }
  // Stored after the spring, so the next swing starts where the pupils were drawn.
  pose_ = pose;
}

bool FinderFaceView::takeNeedsDisplay() { return std::exchange(needsDisplay_, false); }

void FinderFaceView::draw(QPainter& painter, const QRectF& bounds) {
  if (renderedFrame_.isNull() && app_ && app_->finderFace) {
    // The still is kept as the current image, so later draws reuse it until a refresh replaces it.
    renderedFrame_ = LocalAppArtwork(*app_, renderers_).icon();
    // Without a still icon, the face itself at rest.
    if (renderedFrame_.isNull() && renderers_.live.finderStill) {
      renderedFrame_ = renderers_.live.finderStill(*app_->finderFace, FinderPose{}, 512, QImage());
    }
  }
  if (renderedFrame_.isNull()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(bounds, renderedFrame_);
  painter.restore();
}

}  // namespace kd
