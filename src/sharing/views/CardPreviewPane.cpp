/*
 * Shows the editor's current composition, scaled and centred. The editor's signals lead to
 * compose(), which keeps a composition in shown_ and asks for a repaint; paintEvent() draws from
 * shown_ alone, so a repaint at any other moment repeats the same frame.
 */
#include "sharing/views/CardPreviewPane.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kd::sharing {

namespace {

constexpr QSize kPaneSize(385, 405);
constexpr double kPaneInset = 30;
constexpr double kCardRadius = 8;

}  // namespace

CardPreviewPane::CardPreviewPane(CreationCardEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setFixedSize(kPaneSize);
  setAutoFillBackground(false);
  connect(&editor_, &CreationCardEditor::changed, this, &CardPreviewPane::compose);
  connect(&editor_, &CreationCardEditor::previewFrame, this, &CardPreviewPane::compose);
  compose();
}

double CardPreviewPane::fitScale(QSizeF pane, QSizeF design) {
  // The tighter side decides: a 710 x 710 design in the 385 x 405 pane gives min(355 / 710, 375 /
  // 710) = 0.5.
  return std::min((pane.width() - kPaneInset) / design.width(), (pane.height() - kPaneInset) / design.height());
}

void CardPreviewPane::compose() {
  // The preview holds still while an export renders.
  if (editor_.exporting() && framesComposed_ > 0) return;
  shown_ = editor_.previewComposition();
  // The count is still 0 in the constructor's call, which therefore composes even during an export
  // and leaves paintEvent() a card to draw.
  ++framesComposed_;
  update();
}

void CardPreviewPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  QColor wash = palette().color(QPalette::WindowText);
  wash.setAlphaF(0.035F);
  painter.fillRect(rect(), wash);

  const QSizeF design = shown_.designSize();
  const double scale = fitScale(size(), design);
  painter.translate((width() - design.width() * scale) / 2, (height() - design.height() * scale) / 2);
  painter.scale(scale, scale);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(QPointF(), design), kCardRadius, kCardRadius);
  painter.save();
  painter.setClipPath(outline);
  shown_.draw(painter);
  painter.restore();
  QColor edge = palette().color(QPalette::WindowText);
  edge.setAlphaF(0.12F);
  // The painter is still scaled, so widths are divided by the scale: at 0.5 a pen of 2 units comes
  // out 1 point wide.
  painter.setPen(QPen(edge, 1 / scale));
  painter.setBrush(Qt::NoBrush);
  const double inset = 0.5 / scale;
  painter.drawRoundedRect(QRectF(QPointF(), design).adjusted(inset, inset, -inset, -inset), kCardRadius, kCardRadius);
}

}  // namespace kd::sharing
