#include "platform/widgets/StandInDockWindow.h"

#include "platform/StandInDesktop.h"
#include "platform/desktop/PrimaryScreenOrigin.h"
#include "platform/desktop/StandInDockTile.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kd::platform {
namespace {

QString text(const AXNode& node, std::string_view attribute) {
  const AXValue* value = node.find(attribute);
  const auto* s = value ? std::get_if<std::string>(value) : nullptr;
  return s ? QString::fromStdString(*s) : QString();
}

std::optional<QRectF> frame(const AXNode& node) {
  const AXValue* value = node.find("AXFrame");
  const auto* r = value ? std::get_if<QRectF>(value) : nullptr;
  if (!r || r->isEmpty()) return std::nullopt;
  return *r;
}

const QColor kDockColor(40, 40, 40);

// A steady colour per title, so tiles are told apart at a glance.
QColor tileColor(const QString& title) { return QColor::fromHsv(static_cast<int>(qHash(title) % 360), 120, 200); }

void drawBadge(QPainter& painter, const QRectF& tile, const QString& badge) {
  if (badge.isEmpty()) return;
  const qreal h = std::min(tile.width(), tile.height()) * 0.4;
  const QRectF plate(tile.right() - h, tile.top(), h, h);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(230, 50, 40));
  painter.drawEllipse(plate);
  painter.setPen(Qt::white);
  painter.drawText(plate, Qt::AlignCenter, badge);
}

}  // namespace

std::vector<DockShape> dockShapes(const DesktopState& state) {
  std::vector<DockShape> shapes;
  for (const DesktopApplication& app : state.applications) {
    if (app.application.bundleIdentifier != kDockBundleIdentifier || app.application.terminated || !app.element) {
      continue;
    }
    for (const AXNode& list : app.element->children) {
      const std::optional<QRectF> listFrame = frame(list);
      if (!listFrame) continue;
      shapes.push_back({*listFrame, true, {}, {}});
      for (const AXNode& tile : list.children) {
        if (const std::optional<QRectF> tileFrame = frame(tile)) {
          shapes.push_back({*tileFrame, false, text(tile, "AXTitle"), text(tile, "AXStatusLabel")});
        }
      }
    }
    break;
  }
  return shapes;
}

StandInDockWindow::StandInDockWindow(StandInDesktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), desktop_(desktop) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Every paint covers the whole window with the Dock's picture.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setWindowTitle("Dock");
  changes_ = desktop_.onStateChange([this] { refresh(); });
  layoutChanges_ = desktop_.dockLayout().onPublish([this] { refresh(); });
  refresh();
}

void StandInDockWindow::showOwnTile(StandInDockTile& tile) {
  ownTile_ = &tile;
  tellOwnTileItsSize();
  // A new frame of the tile repaints the tile alone, not the whole Dock.
  connect(&tile, &StandInDockTile::changed, this, [this] {
    if (const DockShape* shown = ownTileShape()) update(shown->frame.translated(-frame_.topLeft()).toAlignedRect());
  });
  update();
}

void StandInDockWindow::refresh() {
  // The user's own dock is on screen already.
  std::vector<DockShape> shapes =
      desktop_.dockLayout().current() ? std::vector<DockShape>{} : dockShapes(desktop_.state());
  QRectF bounds;
  for (const DockShape& s : shapes) {
    if (s.list) bounds = bounds.united(s.frame);
  }
  const QRect frame = bounds.toAlignedRect();
  if (shapes == shapes_ && frame == frame_) return;
  shapes_ = std::move(shapes);
  frame_ = frame;
  picture_ = QImage();
  tellOwnTileItsSize();
  if (shapes_.empty()) {
    hide();
    return;
  }
  // The frames measure from the primary screen's top left.
  setGeometry(frame_.translated(primaryScreenOrigin()));
  update();
  show();
}

void StandInDockWindow::tellOwnTileItsSize() {
  if (!ownTile_) return;
  const DockShape* shown = ownTileShape();
  ownTile_->setShownSize(shown ? shown->frame.size().toSize() : QSize());
}

const DockShape* StandInDockWindow::ownTileShape() const {
  const auto own = std::ranges::find_if(
      shapes_, [](const DockShape& s) { return !s.list && s.title == QLatin1String(kOwnTileTitle); });
  return own == shapes_.end() ? nullptr : &*own;
}

void StandInDockWindow::paintEvent(QPaintEvent*) {
  // The Dock changes only with the desktop's state; the own tile may change on every frame,
  // so only it is drawn each time, over the Dock's picture.
  const qreal scale = devicePixelRatioF();
  if (picture_.isNull() || picture_.devicePixelRatio() != scale) picture_ = dockPicture(scale);
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), picture_);
  const DockShape* shown = ownTileShape();
  if (!shown || !ownTile_ || ownTile_->content().isNull()) return;
  const QRectF tile = shown->frame.translated(-QPointF(frame_.topLeft()));
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter.fillRect(tile, kDockColor);
  painter.drawImage(tile, ownTile_->content());
  drawBadge(painter, tile, shown->badge);
}

QImage StandInDockWindow::dockPicture(qreal scale) const {
  QImage picture((QSizeF(frame_.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(scale);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(-QPointF(frame_.topLeft()));
  painter.fillRect(QRectF(frame_), kDockColor);
  for (const DockShape& s : shapes_) {
    const qreal side = std::min(s.frame.width(), s.frame.height());
    if (s.list) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(90, 90, 90));
      painter.drawRoundedRect(s.frame, side * 0.2, side * 0.2);
      continue;
    }
    // The Dock draws a tile's icon at 0.94 of its side, and an application's own icon
    // fills 824 of its 1024 units, centred, with round corners: a custom icon of that
    // shape laid over the tile hides it all, as on a real Dock.
    const qreal body = side * 0.94 * 824 / 1024;
    const qreal inset = (side - body) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(tileColor(s.title));
    painter.drawRoundedRect(s.frame.adjusted(inset, inset, -inset, -inset), body * 0.225, body * 0.225);
    painter.setPen(Qt::black);
    painter.drawText(s.frame, Qt::AlignCenter, s.title.left(2));
    drawBadge(painter, s.frame, s.badge);
  }
  return picture;
}

}  // namespace kd::platform
