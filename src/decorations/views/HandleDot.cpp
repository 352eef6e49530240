/*
 * Draws a round handle and reports drags as offsets, without moving itself. Press, move and
 * release of the left button send the distance from the press point to events_.changed, and the
 * release then calls events_.ended; placing the dot is left to centerOn(). Removal can be asked
 * for through the context menu or an accessibility action, and both end in remove().
 */
#include "decorations/views/HandleDot.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace kd {
namespace {

// Presents the dot as a button and adds removal by name, listed and carried out only while the dot
// is removable.
class AccessibleDot : public QAccessibleWidget {
 public:
  explicit AccessibleDot(HandleDot* dot) : QAccessibleWidget(dot, QAccessible::Button) {}

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (dot()->removable()) names << QString::fromLatin1(HandleDot::removeTitle);
    return names;
  }

  void doAction(const QString& name) override {
    if (name == QLatin1String(HandleDot::removeTitle) && dot()->removable()) {
      dot()->remove();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  // The cast holds because accessibleDot() makes this interface for HandleDot objects alone.
  HandleDot* dot() const { return static_cast<HandleDot*>(widget()); }
};

// Recognised by the class name Qt asks for, never by a type check on the object: the factory
// is asked about every object, and one of another library may carry no type information
// (the web engine's), which a check would fault on.
QAccessibleInterface* accessibleDot(const QString& className, QObject* object) {
  // Null leaves the object to the other factories.
  if (className != QLatin1String(HandleDot::staticMetaObject.className())) return nullptr;
  return new AccessibleDot(static_cast<HandleDot*>(object));
}

}  // namespace

HandleDot::HandleDot(int frameSide, const QString& accessibleName, Events events, QWidget* parent)
    : QWidget(parent), events_(std::move(events)) {
  // A local static is initialised once, so the first dot installs the factory and later ones do
  // not add it again.
  static const bool factory = [] {
    QAccessible::installFactory(accessibleDot);
    return true;
  }();
  (void)factory;
  setFixedSize(frameSide, frameSide);
  setAccessibleName(accessibleName);
  setCursor(Qt::OpenHandCursor);
  // menu_ exists only if removal is possible; contextMenuEvent() relies on that.
  if (events_.remove) {
    menu_ = new QMenu(this);
    menu_->addAction(QString::fromLatin1(removeTitle), this, [this] { remove(); });
  }
}

void HandleDot::setLook(const Look& look) {
  look_ = look;
  update();
}

// Rounds the corner to whole pixels: a dot 15 wide centred on 40 starts at 32.5, which becomes 33.
void HandleDot::centerOn(QPointF point) {
  move(static_cast<int>(std::lround(point.x() - width() / 2.0)),
       static_cast<int>(std::lround(point.y() - height() / 2.0)));
}

void HandleDot::remove() const {
  if (events_.remove) events_.remove();
}

void HandleDot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // QRectF keeps the half: a side of 15 has its centre at 7.5, where QRect would give 7.
  const QPointF center = QRectF(rect()).center();
  const double radius = look_.diameter / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(look_.fill);
  painter.drawEllipse(center, radius, radius);
  // The rim lies inside the circle.
  const double inner = radius - look_.lineWidth / 2;
  painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.8f), look_.lineWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(center, inner, inner);
}

void HandleDot::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // Global, because local positions would shift if the dot is moved under the pointer during the
  // drag.
  pressed_ = event->globalPosition();
  dragging_ = true;
  events_.changed({0, 0});
}

void HandleDot::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  events_.changed(event->globalPosition() - pressed_);
}

void HandleDot::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // The final offset goes out before ended(), and the drag is already over when ended() runs.
  events_.changed(event->globalPosition() - pressed_);
  dragging_ = false;
  events_.ended();
}

void HandleDot::contextMenuEvent(QContextMenuEvent* event) {
  if (!menu_) return QWidget::contextMenuEvent(event);
  menu_->popup(event->globalPos());
}

}  // namespace kd
