/*
 * Hosts one shader view that fills the widget and, for a scene that can animate, refreshes it from
 * a timer as long as the window is exposed. Each tick maps the global pointer into the view to
 * decide whether the user is interacting.
 */
#include "shaders/views/IconShaderPreview.h"

#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace kd {

IconShaderPreview::IconShaderPreview(std::shared_ptr<IconShaderScene> scene, ShaderViewServices services,
                                     QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  // Read before the scene is moved into the view, which leaves this pointer null.
  const bool animates = scene->settings().canAnimate();
  view_ = new IconShaderView(std::move(scene), services_, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  if (!animates) return;
  // Integer division gives 33 ms.
  timer_.setInterval(1000 / 30);
  connect(&timer_, &QTimer::timeout, this, &IconShaderPreview::tick);
  timer_.start();
}

void IconShaderPreview::tick() {
  const QWindow* handle = window()->windowHandle();
  if (!view_->isVisible() || !handle || !handle->isExposed()) return;
  const QPointF local = view_->mapFromGlobal(services_.pointer ? services_.pointer() : QPointF());
  view_->refresh(QRectF(view_->rect()).contains(local), true);
}

}  // namespace kd
