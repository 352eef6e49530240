/*
 * Keeps one DressUpView stretched over the widget and drives it from a repeating timer. Each tick
 * that passes the checks goes to the view's refresh(), which decides for itself whether to
 * repaint. New artwork is repainted even if the animation reports no change.
 */
#include "decorations/views/DressUpPreview.h"

#include <QWindow>

namespace kd {

DressUpPreview::DressUpPreview(DressUpArtwork artwork, DressUpViewInputs inputs, QWidget* parent)
    : QWidget(parent), view_(new DressUpView(std::move(artwork), std::move(inputs), this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  view_->setGeometry(rect());
  timer_.setInterval(50);
  // Also while menus track or a slider is dragged: Qt's timers fire in every event loop.
  connect(&timer_, &QTimer::timeout, this, &DressUpPreview::tick);
  timer_.start();
}

void DressUpPreview::setArtwork(DressUpArtwork artwork) {
  if (!view_) return;
  view_->setArtwork(std::move(artwork));
  view_->refresh();
  view_->update();
}

void DressUpPreview::tick() {
  if (!view_) return;
  const QWindow* window = view_->window()->windowHandle();
  // A window that has not been created yet has no handle, so an early tick ends here too.
  if (!window || !window->isExposed() || !view_->isVisible()) return;
  if (view_->artwork().settings().motion == ShaderMotion::still) return;
  view_->refresh();
}

void DressUpPreview::resizeEvent(QResizeEvent*) {
  if (view_) view_->setGeometry(rect());
}

}  // namespace kd
