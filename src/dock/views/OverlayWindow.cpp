#include "dock/views/OverlayWindow.h"

#include "dock/views/OverlayShape.h"
#include "platform/desktop/Compositing.h"
#include "platform/desktop/PrimaryScreenOrigin.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>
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

OverlayWindow::OverlayWindow(PanelArtwork& artwork, platform::Compositing& compositing)
    // Override-redirect: a window the manager handles would be a window a dock lists as
    // an item of its own (Plank then adds a tile and shifts every other). Unmanaged, it
    // stays where it was raised, just above the dock, rather than above every window.
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      artwork_(artwork),
      compositing_(compositing) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  overlayWindows().push_back(this);
  connect(&compositing_, &platform::Compositing::changed, this, &OverlayWindow::compositingChanged);
}

OverlayWindow::~OverlayWindow() { std::erase(overlayWindows(), this); }

std::function<std::unique_ptr<PanelWindow>(PanelArtwork&)> OverlayWindow::maker(platform::Compositing& compositing) {
  return [&compositing](PanelArtwork& artwork) { return std::make_unique<OverlayWindow>(artwork, compositing); };
}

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
  // Clipped before it maps, so that not even its first frame shows black.
  if (!compositing_.active() && !isShown()) shapedFrame();
  show();
  restack();
}

void OverlayWindow::orderOut() { QWidget::hide(); }

bool OverlayWindow::isShown() const { return QWidget::isVisible(); }

void OverlayWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (!compositing_.active()) {
    painter.drawImage(QPointF(), shapedFrame());
    return;
  }
  painter.fillRect(rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  paintOverlay(painter, artwork_, artworkRect_, hole_);
}

// The shape follows the frames, so it is taken where they are painted: at most once per
// frame the panel displays.
const QImage& OverlayWindow::shapedFrame() {
  const double ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (frame_.size() != pixels) frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  frame_.setDevicePixelRatio(ratio);
  frame_.fill(Qt::transparent);
  {
    QPainter painter(&frame_);
    paintOverlay(painter, artwork_, artworkRect_, hole_);
  }
  QRegion shape = flattenToShape(frame_);
  if (shape != shape_) {
    compositing_.clip(winId(), shape);
    shape_ = std::move(shape);
  }
  return frame_;
}

void OverlayWindow::compositingChanged() {
  if (compositing_.active() && shape_) {
    compositing_.clip(winId(), std::nullopt);
    shape_.reset();
  }
  update();
}

}  // namespace kd::dock
