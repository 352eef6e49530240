#include "dock/views/OverlayWindow.h"

#include "platform/desktop/PrimaryScreenOrigin.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

namespace kd::dock {

namespace {

// The shown overlay windows, so that a level change restacks them all.
std::vector<OverlayWindow*>& overlayWindows() {
  static std::vector<OverlayWindow*> windows;
  return windows;
}

void restack() {
  std::vector<OverlayWindow*> shown;
  for (OverlayWindow* window : overlayWindows()) {
    if (window->isShown()) shown.push_back(window);
  }
  std::stable_sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->level() < b->level(); });
  for (OverlayWindow* window : shown) window->raise();
}

}  // namespace

void paintOverlay(QPainter& painter, PanelArtwork& artwork, const QRectF& rect, const std::optional<QRectF>& hole) {
  painter.save();
  artwork.paint(painter, rect);
  painter.restore();
  if (!hole) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  const QRectF capsule = hole->translated(rect.topLeft());
  painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
  painter.restore();
}

OverlayWindow::OverlayWindow(PanelArtwork& artwork)
    // Override-redirect: a window the manager handles would be a window a dock lists as
    // an item of its own (Plank then adds a tile and shifts every other). Unmanaged, it
    // stays where it was raised, just above the dock, rather than above every window.
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      artwork_(artwork) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  overlayWindows().push_back(this);
}

OverlayWindow::~OverlayWindow() { std::erase(overlayWindows(), this); }

void OverlayWindow::setGlobalFrame(const QRect& frame) {
  setGeometry(frame.translated(platform::primaryScreenOrigin()));
}

void OverlayWindow::setLevel(int level) {
  level_ = level;
  if (isShown()) restack();
}

void OverlayWindow::placeArtwork(const QRectF& rect) {
  artworkRect_ = rect;
  update();
}

void OverlayWindow::setBadgeHole(const std::optional<QRectF>& hole) {
  hole_ = hole;
  update();
}

// Only the artwork changed, so only its pixels are sent to the X server.
void OverlayWindow::display() { update(artworkRect_.toAlignedRect()); }

void OverlayWindow::orderFront() {
  show();
  restack();
}

void OverlayWindow::orderOut() { QWidget::hide(); }

bool OverlayWindow::isShown() const { return QWidget::isVisible(); }

void OverlayWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  paintOverlay(painter, artwork_, artworkRect_, hole_);
}

}  // namespace kd::dock
