/*
 * Lays out one clickable row: a thumbnail beside a name, an optional platform label and further
 * captions. The number of lines passed in decides the style, with tighter spacing and a bolder
 * name for more than one. The child widgets let the mouse through, so the whole row acts as one
 * button. A live widget can later replace the still, and a pulse animates the finished layout.
 */
#include "editor/views/SidebarRow.h"

#include "editor/ArrivalPulse.h"
#include "live/ai/views/PlatformLabel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace kd {

namespace {

constexpr int kThumbnailSide = 40;

// A line of a row: where the sidebar is narrower than its text it ends in an ellipsis,
// and its tooltip holds the whole.
class SidebarLine : public QLabel {
 public:
  using QLabel::QLabel;
  // Without a minimum width the layout can squeeze the line below its text, which is what lets
  // paintEvent shorten it.
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect box = contentsRect();
    // Shortens only what is painted; text() stays whole, so SidebarRow::name still returns the
    // full name.
    style()->drawItemText(&painter, box, static_cast<int>(alignment()), palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideRight, box.width()), foregroundRole());
  }
};

QLabel* line(const QString& text, QWidget* parent) {
  auto* label = new SidebarLine(text, parent);
  label->setToolTip(text);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A name containing markup is shown as typed instead of being interpreted.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

SidebarRow::SidebarRow(const QPixmap& thumbnail, const QStringList& lines, QWidget* parent, PlatformLabel* platform)
    : QAbstractButton(parent), platform_(platform) {
  // value(0) gives an empty string for an empty list, where indexing would be invalid.
  setAccessibleName(lines.value(0));
  setCursor(Qt::PointingHandCursor);
  // A button's width never drops below its hint; a row narrows with the sidebar instead.
  setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  // Profile rows are a point tighter than app rows, whose single line sits further in.
  layout->setSpacing(lines.size() > 1 ? 8 : 9);
  icon_ = new QLabel(this);
  icon_->setFixedSize(kThumbnailSide, kThumbnailSide);
  icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (!thumbnail.isNull()) {
    // Scales to device pixels, 80 a side at ratio 2, and then marks the pixmap with that ratio so
    // it still takes up 40.
    QPixmap scaled = thumbnail.scaled(QSize(kThumbnailSide, kThumbnailSide) * devicePixelRatioF(), Qt::KeepAspectRatio,
                                      Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatioF());
    icon_->setPixmap(scaled);
  }
  layout->addWidget(icon_);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  name_ = line(lines.value(0), this);
  QFont font = name_->font();
  font.setWeight(lines.size() > 1 ? QFont::DemiBold : QFont::Medium);
  name_->setFont(font);
  text->addWidget(name_);
  QFont small = this->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  if (platform_) {
    platform_->setParent(this);
    platform_->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform_->setTextStyle(small, QPalette::PlaceholderText);
    text->addWidget(platform_);
  }
  for (qsizetype i = 1; i < lines.size(); ++i) {
    QLabel* caption = line(lines[i], this);
    caption->setFont(small);
    caption->setForegroundRole(QPalette::PlaceholderText);
    text->addWidget(caption);
  }
  layout->addLayout(text, 1);
}

void SidebarRow::setThumbnail(QWidget* live) {
  // Passing the current widget again must stop here, or it would be deleted below as the old one.
  if (live == nullptr || live == live_) return;
  live->setParent(this);
  live->setFixedSize(kThumbnailSide, kThumbnailSide);
  live->setAttribute(Qt::WA_TransparentForMouseEvents);
  // replaceWidget hands back the old layout item, which the caller owns; the widget it held is not
  // deleted with it.
  delete layout()->replaceWidget(live_ != nullptr ? live_ : icon_, live);
  delete live_;
  live_ = live;
  // The still has left the layout but is still a child, so it would go on showing at its old
  // place.
  icon_->hide();
  live_->show();
}

void SidebarRow::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

QString SidebarRow::name() const { return name_->text(); }

// Fades and shifts the row by the elapsed seconds, then removes the effect when the animation
// ends.
void SidebarRow::pulse() {
  auto* fade = new QGraphicsOpacityEffect(this);
  setGraphicsEffect(fade);
  QLayout* row = layout();
  const auto place = [fade, row](double elapsed) {
    const ArrivalDip dip = arrivalDip(elapsed);
    fade->setOpacity(dip.opacity);
    const int drop = static_cast<int>(std::lround(dip.drop));
    // What the top margin gains the bottom one loses: a drop of 3 gives 7 and 1, still 8 together,
    // so the row keeps its height and its neighbours do not move.
    row->setContentsMargins(8, 4 + drop, 8, 4 - drop);
  };
  constexpr double kSeconds = kArrivalHold + kArrivalEase;
  auto* back = new QVariantAnimation(this);
  back->setStartValue(0.0);
  back->setEndValue(kSeconds);
  // The value runs linearly in seconds over a duration in milliseconds, so each value is the time
  // elapsed.
  back->setDuration(static_cast<int>(std::lround(kSeconds * 1000)));
  // Applies the first state before the animation starts, so the row does not flash up in its
  // resting look.
  place(0);
  connect(back, &QVariantAnimation::valueChanged, this, [place](const QVariant& value) { place(value.toDouble()); });
  connect(back, &QVariantAnimation::finished, this, [this, back] {
    // Taking the effect off also deletes it, and the row paints directly again.
    setGraphicsEffect(nullptr);
    back->deleteLater();
  });
  back->start();
}

void SidebarRow::paintEvent(QPaintEvent*) {
  if (!selected_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor plate = palette().color(QPalette::WindowText);
  plate.setAlphaF(0.09f);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(shape, plate);
}

}  // namespace kd
