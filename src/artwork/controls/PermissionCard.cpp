/*
 * Builds a card that shows the state of one privacy permission and offers the buttons that fit it.
 * The constructor lays out icon, title, state and detail text once, and there is no setter for the
 * state, so a changed state needs a new card. The state label, the fill and the border all take
 * their colour from accessTint. A click on Open Settings passes the result of privacyPaneAddress
 * to the caller's openSystemURL, while accessNeededCard chooses the state for the accessibility
 * permission.
 */
#include "artwork/controls/PermissionCard.h"

#include "artwork/controls/AccessNeededCard.h"
#include "artwork/controls/ControlFonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace kd {

namespace {

constexpr int kIconSide = 32;

// The kind's symbol in white on its gradient plate, drawn by the program since the
// icon theme has no counterpart.
QPixmap kindIcon(PermissionKind kind, qreal ratio) {
  // Drawing stays in 32 by 32 logical units whatever the ratio: at ratio 2 the pixmap holds 64 by
  // 64 pixels, and setDevicePixelRatio scales the painter to match.
  QPixmap pixmap(QSize(kIconSide, kIconSide) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap's content is undefined, so the corners outside the rounded plate must be cleared
  // first.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const PermissionKindCase& row = *enumRow(kind);
  QLinearGradient fill(0, 0, 0, kIconSide);
  fill.setColorAt(0, row.top);
  fill.setColorAt(1, row.bottom);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(0, 0, kIconSide, kIconSide), 8, 8);
  painter.setBrush(Qt::white);
  const QPointF c(kIconSide / 2.0, kIconSide / 2.0);
  QPainterPath path;
  if (kind == PermissionKind::accessibility) {
    // A figure with arms spread inside a ring.
    path.addEllipse(c, 9, 9);
    QPainterPath inner;
    inner.addEllipse(c, 7.4, 7.4);
    // Radius 9 less radius 7.4 leaves a ring 1.6 wide.
    path = path.subtracted(inner);
    path.addEllipse(QPointF(c.x(), c.y() - 4.2), 1.6, 1.6);
    path.addRoundedRect(QRectF(c.x() - 5, c.y() - 2.2, 10, 1.6), 0.8, 0.8);
    path.addRoundedRect(QRectF(c.x() - 1, c.y() - 2.2, 2, 5), 1, 1);
    path.addRoundedRect(QRectF(c.x() - 2.6, c.y() + 1.6, 1.6, 4), 0.8, 0.8);
    path.addRoundedRect(QRectF(c.x() + 1, c.y() + 1.6, 1.6, 4), 0.8, 0.8);
  } else {
    // Two gears.
    for (const auto& [centre, radius] :
         {std::pair{QPointF(c.x() - 3, c.y() - 2.5), 6.0}, std::pair{QPointF(c.x() + 5, c.y() + 5), 4.0}}) {
      QPainterPath gear;
      for (int tooth = 0; tooth < 8; ++tooth) {
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        // QTransform applies the later call first, so a tooth turns about the origin and then
        // moves to the gear's centre. Eight steps of 45 degrees close the circle.
        turn.rotate(tooth * 45);
        QPainterPath t;
        // The tooth is rooted inside the disc and sticks out past it: for radius 6 it spans 7.5
        // down to 3.9 from the centre, against a disc radius of 5.1.
        t.addRect(QRectF(-radius * 0.2, -radius * 1.25, radius * 0.4, radius * 0.6));
        gear |= turn.map(t);
      }
      gear.addEllipse(centre, radius * 0.85, radius * 0.85);
      QPainterPath hole;
      hole.addEllipse(centre, radius * 0.35, radius * 0.35);
      path |= gear.subtracted(hole);
    }
  }
  painter.drawPath(path.simplified());
  return pixmap;
}

}  // namespace

QString accessLabel(AccessEvidence status) {
  switch (status) {
    case AccessEvidence::allowed:
      return "Allowed";
    case AccessEvidence::needed:
      return "Access needed";
    case AccessEvidence::onUse:
      return "Checked on use";
    case AccessEvidence::unavailable:
      return "Not checked";
  }
  return {};
}

QColor accessTint(AccessEvidence status, const QPalette& palette) {
  switch (status) {
    case AccessEvidence::allowed:
      return QColor(0x34, 0xc7, 0x59);
    case AccessEvidence::needed:
      return QColor(0xff, 0x95, 0x00);
    case AccessEvidence::onUse:
    case AccessEvidence::unavailable:
      break;
  }
  return palette.color(QPalette::PlaceholderText);
}

std::string privacyPaneAddress(PermissionKind kind) {
  // The raw value is both the visible title and the end of this address, so rewording it for
  // display would change which pane opens.
  return "x-apple.systempreferences:com.apple.preference.security?Privacy_" + std::string(rawValue(kind));
}

// openSystemURL must be callable when the status is needed, because the click handler calls it
// unchecked. The labels and buttons start without a parent and become the card's children through
// its layouts.
PermissionCard::PermissionCard(PermissionKind kind, AccessEvidence status, const QString& detail,
                               std::optional<QString> actionTitle, std::function<void()> action,
                               std::function<void(const std::string&)> openSystemURL, QWidget* parent)
    : QWidget(parent), kind_(kind), status_(status) {
  const QString name = QString::fromUtf8(rawValue(kind));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 10, 10, 10);
  row->setSpacing(10);
  auto* icon = new QLabel;
  icon->setPixmap(kindIcon(kind, devicePixelRatioF()));
  icon->setFixedSize(kIconSide, kIconSide);
  row->addWidget(icon, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setSpacing(5);
  auto* heading = new QHBoxLayout;
  auto* title = new QLabel(name);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  heading->addWidget(title);
  heading->addStretch();
  statusLabel_ = new QLabel(accessLabel(status));
  statusLabel_->setFont(captionFont(statusLabel_->font()));
  QPalette tinted = statusLabel_->palette();
  tinted.setColor(QPalette::WindowText, accessTint(status, palette()));
  statusLabel_->setPalette(tinted);
  heading->addWidget(statusLabel_);
  column->addLayout(heading);

  detail_ = new QLabel(detail);
  detail_->setWordWrap(true);
  detail_->setForegroundRole(QPalette::PlaceholderText);
  column->addWidget(detail_);

  auto* buttons = new QHBoxLayout;
  if (actionTitle && action) {
    auto* own = new QPushButton(*actionTitle);
    connect(own, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    buttons->addWidget(own);
  }
  if (status == AccessEvidence::needed) {
    auto* open = new QPushButton("Open Settings…");
    open->setAccessibleName("Open " + name + " settings");
    connect(open, &QPushButton::clicked, this,
            [kind, openSystemURL = std::move(openSystemURL)] { openSystemURL(privacyPaneAddress(kind)); });
    buttons->addWidget(open);
  }
  buttons->addStretch();
  // The stretch alone counts as 1, so a larger count means a button was added. Dropping the empty
  // row spares the column an extra 5 pixels of spacing.
  if (buttons->count() > 1) {
    column->addLayout(buttons);
  } else {
    delete buttons;
  }
  row->addLayout(column, 1);
}

PermissionCard* accessNeededCard(const QString& detail, const std::optional<std::string>& missing,
                                 std::optional<QString> actionTitle, std::function<void()> action,
                                 std::function<void(const std::string&)> openSystemURL, QWidget* parent) {
  // A set `missing` wins over the other arguments: its text replaces the detail, and the
  // unavailable state with no title or action leaves the card without buttons. Otherwise the card
  // asks for access.
  if (missing) {
    return new PermissionCard(PermissionKind::accessibility, AccessEvidence::unavailable,
                              QString::fromStdString(*missing), {}, {}, std::move(openSystemURL), parent);
  }
  return new PermissionCard(PermissionKind::accessibility, AccessEvidence::needed, detail, std::move(actionTitle),
                            std::move(action), std::move(openSystemURL), parent);
}

QString PermissionCard::statusText() const { return statusLabel_->text(); }

QString PermissionCard::detail() const { return detail_->text(); }

// The children come in the order the layout adopted them, so the card's own button precedes Open
// Settings.
QList<QPushButton*> PermissionCard::buttons() const { return findChildren<QPushButton*>(); }

void PermissionCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor tint = accessTint(status_, palette());
  QColor fill = tint;
  fill.setAlphaF(0.065f);
  QColor border = tint;
  border.setAlphaF(0.24f);
  painter.setBrush(fill);
  painter.setPen(QPen(border, 1));
  // The 1 pixel pen is centred on the outline, so the half pixel inset keeps it inside the widget:
  // at width 100 the outline runs from 0.5 to 99.5 and the stroke from 0 to 100.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

}  // namespace kd
