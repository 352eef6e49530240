/*
 * Paints a picture tile and exposes it to assistive tools. The owner pushes in the on state, a
 * still image and, at times, an animated child widget that takes the still image's place while it
 * exists. A click only emits the button's signal; the on state changes through setOn alone. Hover
 * and focus changes go out through the two callbacks once the base class has handled them. The
 * first tile built installs the accessibility factory for the whole process.
 */
#include "decorations/views/AccessoryTile.h"

#include "artwork/controls/ControlFonts.h"
#include "decorations/views/AccessorySample.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

namespace kd {
namespace {

constexpr int kPicture = 66;
constexpr int kLabelHeight = 27;
constexpr int kGap = 2;
constexpr QMargins kPadding(3, 4, 3, 4);

class AccessibleTile : public QAccessibleWidget {
 public:
  explicit AccessibleTile(AccessoryTile* tile) : QAccessibleWidget(tile, QAccessible::Button) {}

  QString text(QAccessible::Text kind) const override {
    const auto* tile = static_cast<const AccessoryTile*>(widget());
    if (kind == QAccessible::Name) return tile->label();
    if (kind == QAccessible::Value) return tile->on() ? QStringLiteral("On") : QStringLiteral("Off");
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = static_cast<const AccessoryTile*>(widget())->on();
    return state;
  }
};

// The tile has no meta-object of its own, so the factory recognises it by its type.
// The tile has no meta-object of its own, so Qt asks for it by its base's name. Only buttons
// are type-checked: the factory is asked about every object, and one of another library may
// carry no type information (the web engine's), which a check would fault on.
QAccessibleInterface* accessibleTile(const QString& className, QObject* object) {
  if (className != QLatin1String("QAbstractButton")) return nullptr;
  auto* tile = dynamic_cast<AccessoryTile*>(object);
  return tile ? new AccessibleTile(tile) : nullptr;
}

// A filled circle with a check mark cut out of it, in `color`.
void drawCheckmarkCircle(QPainter& painter, const QRectF& box, const QColor& color) {
  // The save and restore keep the caller's pen and brush, which this function replaces twice.
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(box);
  QPainterPath check;
  // The tick is laid out in fractions of the box: in a 14-point box it runs from (3.92, 7.28)
  // through (6.16, 9.52) to (10.22, 4.9).
  check.moveTo(box.left() + 0.28 * box.width(), box.top() + 0.52 * box.height());
  check.lineTo(box.left() + 0.44 * box.width(), box.top() + 0.68 * box.height());
  check.lineTo(box.left() + 0.73 * box.width(), box.top() + 0.35 * box.height());
  painter.setPen(QPen(Qt::white, box.width() * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(check);
  painter.restore();
}

}  // namespace

AccessoryTile::AccessoryTile(Accessory accessory, Events events, QWidget* parent)
    : QAbstractButton(parent), accessory_(accessory), events_(std::move(events)) {
  // A function-local static is initialised once, so later tiles don't install the factory again.
  static const bool factory = [] {
    QAccessible::installFactory(accessibleTile);
    return true;
  }();
  (void)factory;
  setObjectName(label());
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString AccessoryTile::label() const { return QString::fromUtf8(rawValue(accessory_)); }

void AccessoryTile::setOn(bool on) {
  // An unchanged state causes neither a repaint nor an accessibility event, so the owner may call
  // this on every sync.
  if (on == on_) return;
  on_ = on;
  QAccessible::State changed;
  // The event says which state bits changed, not their new values. Those are read from state(), so
  // on_ has to be assigned before the event is sent.
  changed.selected = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
  update();
}

void AccessoryTile::setThumbnail(const QImage& thumbnail) {
  thumbnail_ = thumbnail;
  update();
}

void AccessoryTile::setAnimation(AnimatedAccessorySample* sample) {
  // Without this return, passing the current animation again would delete the very widget that is
  // then shown.
  if (sample == animation_) return;
  // The tile owns its animation: the old one is deleted here, and the new one becomes a child that
  // is destroyed with the tile.
  delete animation_;
  animation_ = sample;
  if (animation_) {
    animation_->setParent(this);
    animation_->setGeometry(pictureFrame());
    // setParent hides a widget, so it has to be shown explicitly.
    animation_->show();
  }
  update();
}

// The constants add up to 72 by 103: 3 + 66 + 3 across and 4 + 66 + 2 + 27 + 4 down. The size
// policy lets the width grow but holds the height.
QSize AccessoryTile::sizeHint() const {
  return {kPicture + kPadding.left() + kPadding.right(),
          kPadding.top() + kPicture + kGap + kLabelHeight + kPadding.bottom()};
}

// Centred across whatever width the grid gives: a tile 100 wide puts the picture at x = 17.
QRect AccessoryTile::pictureFrame() const { return {(width() - kPicture) / 2, kPadding.top(), kPicture, kPicture}; }

void AccessoryTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const QColor accent = palette().color(QPalette::Highlight);
  const QColor primary = palette().color(QPalette::WindowText);
  QColor fill = on_ ? accent : primary;
  fill.setAlphaF(on_ ? 0.12f : 0.045f);
  QColor border = on_ ? accent : primary;
  border.setAlphaF(on_ ? 0.85f : 0.12f);
  const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);  // the border lies inside
  painter.setBrush(fill);
  painter.setPen(QPen(border, 1));
  painter.drawRoundedRect(plate, 8, 8);

  // While an animation plays, its own widget covers this area, so the still picture is left out.
  if (!animation_ && !thumbnail_.isNull()) painter.drawImage(QRectF(pictureFrame()), thumbnail_);

  QFont caption = captionFont(font());
  caption.setWeight(QFont::Medium);
  painter.setFont(caption);
  painter.setPen(primary);
  const QRect line(kPadding.left(), kPadding.top() + kPicture + kGap, width() - kPadding.left() - kPadding.right(),
                   kLabelHeight);
  painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, label());

  if (on_) {
    constexpr double kMark = 14;
    // The mark sits 4 points in from the top right corner: x = 54 on a tile 72 wide.
    drawCheckmarkCircle(painter, QRectF(width() - 4 - kMark, 4, kMark, kMark), accent);
  }
}

void AccessoryTile::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  // The frame depends on the width, so a playing animation has to be moved along with it.
  if (animation_) animation_->setGeometry(pictureFrame());
}

void AccessoryTile::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  events_.hovered(accessory_, true);
}

void AccessoryTile::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  events_.hovered(accessory_, false);
}

void AccessoryTile::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  events_.focused(accessory_, true);
}

void AccessoryTile::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  events_.focused(accessory_, false);
}

}  // namespace kd
