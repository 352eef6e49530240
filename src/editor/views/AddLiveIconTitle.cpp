/*
 * Draws "Add a", "Live" and "Icon" on one line, the middle word punched out of a red pill that a
 * highlight can cross. While the widget is visible a timer asks for repaints, and paintEvent turns
 * the elapsed time into a shine position for the static paintTitle. titleSize repeats the sums by
 * which paintTitle places its parts, so a change to the layout has to be made in both.
 */
#include "editor/views/AddLiveIconTitle.h"

#include "editor/CardMotion.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kd {

namespace {

// spacing is the gap on either side of the pill, padX and padY the room around its letters.
struct Metrics {
  double spacing, padX, padY, radius;
};

Metrics metrics(bool large) { return large ? Metrics{6, 9, 2, 6} : Metrics{4, 6, 1, 4}; }

// Scales the point size of the base font: 10 points become 22 in the large form and 14.5 in the
// small one.
QFont titleFont(const QFont& base, bool large) {
  QFont font = base;
  font.setPointSizeF(base.pointSizeF() * (large ? 2.2 : 1.45));
  font.setBold(true);
  return font;
}

}  // namespace

AddLiveIconTitle::AddLiveIconTitle(bool large, std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent), large_(large), reduceMotion_(std::move(reduceMotion)) {
  setAccessibleName("Add a Live Icon");
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The clock runs from construction, so hiding and showing the title doesn't restart the shine.
  start_.start();
  // Integer division gives 41, which would exceed 24 redraws a second; 42 ms stays just below.
  frames_.setInterval(1000 / 24 + 1);
  connect(&frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// The callback may be empty, and calling an empty std::function throws, hence the first test. It
// is asked on each call, so a changed setting counts from the next paint.
std::optional<double> AddLiveIconTitle::shine() const {
  if (reduceMotion_ && reduceMotion_()) return std::nullopt;
  return shinePosition(static_cast<double>(start_.elapsed()) / 1000);
}

void AddLiveIconTitle::showEvent(QShowEvent* event) {
  frames_.start();
  QWidget::showEvent(event);
}

void AddLiveIconTitle::hideEvent(QHideEvent* event) {
  frames_.stop();
  QWidget::hideEvent(event);
}

QSizeF AddLiveIconTitle::titleSize(const QFont& base, bool large) {
  const QFontMetricsF fm(titleFont(base, large));
  const Metrics m = metrics(large);
  const double width = fm.horizontalAdvance("Add a") + fm.horizontalAdvance("Live") + 2 * m.padX +
                       fm.horizontalAdvance("Icon") + 2 * m.spacing;
  // The extra point makes up for sizeHint, where toSize may round down by up to half a point.
  return {width + 1, fm.height() + 2 * m.padY + 1};
}

QSize AddLiveIconTitle::sizeHint() const { return titleSize(font(), large_).toSize(); }

void AddLiveIconTitle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintTitle(painter, QPointF(), font(), palette().color(QPalette::WindowText), large_, shine());
}

void AddLiveIconTitle::paintTitle(QPainter& painter, const QPointF& topLeft, const QFont& base, const QColor& text,
                                  bool large, std::optional<double> shine) {
  const QFont font = titleFont(base, large);
  const QFontMetricsF fm(font);
  const Metrics m = metrics(large);
  const double h = titleSize(base, large).height();
  painter.save();
  painter.translate(topLeft);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(font);
  painter.setPen(text);
  double x = 0;
  painter.drawText(QRectF(x, 0, 1000, h), Qt::AlignVCenter | Qt::AlignLeft, "Add a");
  x += fm.horizontalAdvance("Add a") + m.spacing;

  // The letters are cut out of the red shape, so what lies behind shows through them.
  const QSizeF pill(fm.horizontalAdvance("Live") + 2 * m.padX, fm.height() + 2 * m.padY);
  const double ratio = painter.device()->devicePixelRatioF();
  // The pill gets an image of its own because erasing the letters directly on the target would
  // erase the background too. It is sized in device pixels: 60 by 20 points at ratio 2 makes 120
  // by 40.
  QImage layer((pill * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  {
    // The enclosing block ends this painter before the image is drawn onto the target.
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(), pill), m.radius, m.radius);
    p.fillPath(shape, QColor::fromRgbF(1.0f, 0.2f, 0.27f));
    if (shine) {
      const double w = pill.width();
      // This is the middle of the band, where it is brightest. With a pill 100 wide and a shine of
      // 0.5, the band runs from 18 to 82.
      const double left = *shine * w;
      const double half = 0.32 * w;
      QLinearGradient band(QPointF(left - half, 0), QPointF(left + half, 0.4 * pill.height()));
      band.setColorAt(0, Qt::transparent);
      band.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.52f));
      band.setColorAt(1, Qt::transparent);
      p.setClipPath(shape);
      p.fillRect(QRectF(QPointF(), pill), band);
      p.setClipping(false);
    }
    // Removes what is already there wherever the text is opaque, so only the pen's alpha counts,
    // not its black. It must follow the red and the shine, or they would fill the letters again.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(QPointF(), pill), Qt::AlignCenter, "Live");
  }
  painter.drawImage(QPointF(x, (h - pill.height()) / 2), layer);
  x += pill.width() + m.spacing;
  painter.drawText(QRectF(x, 0, 1000, h), Qt::AlignVCenter | Qt::AlignLeft, "Icon");
  painter.restore();
}

}  // namespace kd
