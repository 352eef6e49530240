#include "settings/dock/DockVelmoraIcon.h"

#include "platform/MainThread.h"
#include "settings/AppIconRewards.h"

#include <QGuiApplication>
#include <QtMath>

#include <algorithm>

namespace kd {
namespace {

constexpr int kFrameMilliseconds = 1000 / 30;
// While no surface may be seen the timer only asks again, at the rate that answer is
// re-evaluated, instead of waking the program thirty times a second.
constexpr int kUnseenMilliseconds = 100;
// A renderer that cannot be made is tried again no sooner than this, not on every tick.
constexpr double kRendererRetry = 1;

}  // namespace

DockVelmoraIcon::DockVelmoraIcon(DockVelmoraIconServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  KD_ASSERT_MAIN_THREAD();
}

DockVelmoraIcon::~DockVelmoraIcon() = default;

AppIconStyle DockVelmoraIcon::selectedStyle() const {
  return selectedAppIconStyle(services_.defaults, services_.rewards);
}

void DockVelmoraIcon::refreshDockAnimation() {
  KD_ASSERT_MAIN_THREAD();
  if (!motionObserver_) {
    motionObserver_ = services_.motion.onChange([this] { refreshDockAnimation(); });
  }
  const AppIconStyle style = selectedStyle();
  if (hasCustomArtwork()) {
    setDockActive(false);
    appliedStyle_.reset();
    return;
  }
  const bool animate = moves(style) && !services_.motion.reduceMotion();
  if (animate && appliedStyle_ == style) {
    setDockActive(true);
    return;
  }
  setDockActive(false);
  setApplicationIcon(style == AppIconStyle::original ? QImage() : image(style));
  appliedStyle_ = style;
  setDockActive(animate);
}

void DockVelmoraIcon::setDockActive(bool active) {
  if (active && !hasCustomArtwork()) {
    if (animation_) return;
    tileInstalled_ = true;
    tileImage_ = QImage();
    submitFrame();
    animation_ = std::make_unique<QTimer>();
    animation_->setTimerType(Qt::PreciseTimer);
    animation_->setInterval(kFrameMilliseconds);
    connect(animation_.get(), &QTimer::timeout, this, [this] {
      const bool visible = services_.surfaceVisible(services_.clock.mediaTime());
      animation_->setInterval(visible ? kFrameMilliseconds : kUnseenMilliseconds);
      if (visible) submitFrame();
    });
    animation_->start();
    return;
  }
  if (!animation_) return;
  animation_.reset();
  tileInstalled_ = false;
  tileImage_ = QImage();
  services_.tile.display(QImage());
  setApplicationIcon(QImage());
}

void DockVelmoraIcon::submitFrame() {
  // A reward's finish keeps the Dock's frames at the icon's full side: a preview open beside
  // the tile asks the renderer for its own side, and the renderer serves one other side at a time.
  const AppIconStyle style = selectedStyle();
  const QImage frame = movingFrame(style, services_.clock.mediaTime(), shader(style) ? 0 : tileSide());
  // The same frame as before is not drawn again.
  if (!tileImage_.isNull() && tileImage_.cacheKey() == frame.cacheKey()) return;
  tileImage_ = frame;
  services_.tile.display(tileImage_);
}

int DockVelmoraIcon::tileSide() const {
  const QSize points = services_.tile.size();
  return qCeil(std::max(points.width(), points.height()) * (qGuiApp ? qGuiApp->devicePixelRatio() : 1.0));
}

QImage DockVelmoraIcon::movingFrame(AppIconStyle style, double seconds, int side) {
  if (!shader(style)) return frame(seconds, side);
  if (AppIconShaderRenderer* shaderRenderer = renderer(style)) return shaderRenderer->frame(seconds, side);
  return image(AppIconStyle::glass);
}

QImage DockVelmoraIcon::image(AppIconStyle style) {
  KD_ASSERT_MAIN_THREAD();
  switch (style) {
    case AppIconStyle::original:
      return services_.artwork.idle();
    default:
      break;
  }
  if (!shader(style)) return services_.artwork.still(style);
  if (AppIconShaderRenderer* shaderRenderer = renderer(style)) return shaderRenderer->still();
  return image(AppIconStyle::glass);
}

QImage DockVelmoraIcon::displayedImage() {
  if (tileInstalled_ && !tileImage_.isNull()) return tileImage_;
  return applicationIcon_.isNull() ? services_.artwork.idle() : applicationIcon_;
}

AppIconShaderRenderer* DockVelmoraIcon::renderer(AppIconStyle style) {
  if (!shader(style)) return nullptr;
  if (const auto made = renderers_.find(style); made != renderers_.end()) return made->second.get();
  const double now = services_.clock.mediaTime();
  if (const auto failed = failedRenderers_.find(style);
      failed != failedRenderers_.end() && now - failed->second < kRendererRetry) {
    return nullptr;
  }
  std::unique_ptr<AppIconShaderRenderer> made = AppIconShaderRenderer::make(style, services_.artwork, services_.engine);
  if (!made) {
    failedRenderers_[style] = now;
    return nullptr;
  }
  failedRenderers_.erase(style);
  return renderers_.emplace(style, std::move(made)).first->second.get();
}

void DockVelmoraIcon::forgetOtherRenderers() {
  KD_ASSERT_MAIN_THREAD();
  std::erase_if(renderers_, [selected = selectedStyle()](const auto& made) { return made.first != selected; });
}

void DockVelmoraIcon::setApplicationIcon(const QImage& image) {
  applicationIcon_ = image;
  services_.setWindowIcon(image.isNull() ? services_.artwork.idle() : image);
}

}  // namespace kd
