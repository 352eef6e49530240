/*
 * Feeds one face view and paints what it holds. setApp() stores the record and starts or stops the
 * timer; tick(), reached from the timer, a change of the copying flag, a show event or frameFor(),
 * passes on the record, then the size, then the frame on screen, and repaints when the face asks
 * for it. Until a record is set a tick does nothing.
 */
#include "live/finder/views/FinderPreview.h"

#include "live/finder/copy/FinderCopyActivity.h"
#include "shaders/ScaledAboutCenter.h"

#include <QPainter>

namespace kd {
namespace {

constexpr auto kTick = std::chrono::microseconds(1'000'000 / 24);

}  // namespace

QRectF finderPreviewFrame(const QRectF& global, double primaryTop, double canvasScale) {
  const QRectF flipped(global.x(), primaryTop - global.bottom(), global.width(), global.height());
  // A scale of zero or less would make the division meaningless, so the rectangle then keeps its
  // full size.
  return canvasScale > 0 ? scaledAboutCenter(flipped, 1 / canvasScale) : flipped;
}

FinderPreview::FinderPreview(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), face_(services_.renderers, services_.inputs) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // 1/24 s is 41,666 µs, which the cast cuts to 41 ms.
  timer_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(kTick));
  connect(&timer_, &QTimer::timeout, this, &FinderPreview::tick);
  connect(&services_.activity, &FinderCopyActivity::copyingChanged, this, &FinderPreview::tick);
}

void FinderPreview::setApp(const LocalApp& app) {
  app_ = app;
  updateTimer();
}

void FinderPreview::tick() {
  if (!app_) return;
  face_.configure(*app_);
  const QWidget* top = window();
  // For a preview without a parent, window() returns the preview itself; it then counts as
  // unplaced and gets an empty frame.
  const bool placed = top != nullptr && top->isWindow() && top != this;
  face_.setGeometry(size(), placed ? std::optional(devicePixelRatioF()) : std::nullopt);
  const double scale = app_->activeShader() ? app_->activeShader()->canvasScale() : 1;
  lastFrame_ =
      placed ? finderPreviewFrame(QRectF(mapToGlobal(QPoint(0, 0)), QSizeF(size())), services_.primaryTop(), scale)
             : QRectF();
  face_.refresh(lastFrame_, services_.activity.copying(), std::nullopt, true);
  if (face_.takeNeedsDisplay()) update();
  updateTimer();
}

QImage FinderPreview::frameFor(const LocalApp& app) {
  // Comes before the tick, so the face is drawn at the parent's present size.
  if (parentWidget() != nullptr) setGeometry(parentWidget()->rect());
  setApp(app);
  tick();
  return face_.frameImage();
}

void FinderPreview::updateTimer() {
  const bool run = isVisible() && app_ && !services_.inputs.reduceMotion();
  if (run && !timer_.isActive()) timer_.start();
  if (!run) timer_.stop();
}

void FinderPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  face_.draw(painter, QRectF(rect()));
}

void FinderPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  tick();
}

void FinderPreview::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
}

}  // namespace kd
