/*
 * Turns the owner's ticks into repaints. refresh() gathers the icon's place, the pointer, the
 * clock and the power state and hands them to animation_, which keeps its state between ticks and
 * reports whether anything changed. paintEvent() runs later and draws artwork_ with the frame
 * animation_ holds by then, so several ticks before one paint give a single picture of the latest
 * state.
 */
#include "decorations/views/DressUpView.h"

#include "artwork/compositor/IconCanvas.h"

#include <QPainter>
#include <QWindow>

namespace kd {
namespace {

// An input left unset counts as false.
bool ask(const std::function<bool()>& f) { return f && f(); }

}  // namespace

DressUpView::DressUpView(DressUpArtwork artwork, DressUpViewInputs inputs, QWidget* parent)
    : QWidget(parent), artwork_(std::move(artwork)), inputs_(std::move(inputs)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void DressUpView::refresh(std::optional<QRectF> screenFrame, std::optional<bool> switcherSelected) {
  if (rect().isEmpty()) return;
  QRectF frame;
  if (screenFrame) {
    frame = *screenFrame;
  } else {
    // Without a native window there is no place on screen to map to; a caller that passes
    // `screenFrame` does not need one.
    if (!window()->windowHandle()) return;
    frame = QRectF(mapToGlobal(QPoint(0, 0)), QSizeF(size()));
  }
  const bool changed = animation_.refresh(artwork_.settings(), artwork_.capBounds(),
                                          {.frame = frame,
                                           .pointer = inputs_.pointer ? inputs_.pointer() : QPointF(),
                                           .now = inputs_.now ? inputs_.now() : 0,
                                           .switcherSelected = switcherSelected,
                                           .reduceMotion = ask(inputs_.reduceMotion),
                                           .lowPower = ask(inputs_.lowPowerMode),
                                           .onBattery = ask(inputs_.onBattery)});
  if (!changed) return;
  ++redrawRequests_;
  update();
}

void DressUpView::paintEvent(QPaintEvent*) {
  // The decorations paint shadows and clips through pixel layers, so they go onto an
  // image first.
  const qreal ratio = devicePixelRatioF();
  // Measured in device pixels: a view of 100 by 100 at a ratio of 2 gets a layer of 200 by 200,
  // which setDevicePixelRatio() below brings back to 100 by 100 when it is drawn.
  QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  if (layer.isNull()) return;
  layer.fill(Qt::transparent);
  {
    // The inner scope ends this painter before the layer is drawn onto the widget.
    QPainter painter(&layer);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QSizeF pixels = layer.size();
    painter.setWorldTransform(yUpTransform(pixels, pixels));
    artwork_.draw(painter, QRectF(QPointF(0, 0), pixels), animation_.frame());
  }
  layer.setDevicePixelRatio(ratio);
  QPainter(this).drawImage(QPointF(0, 0), layer);
}

}  // namespace kd
