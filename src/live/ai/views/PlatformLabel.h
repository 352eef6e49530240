// A product's name (or a detail in its place) after the AI application's own template
// mark, drawn in the label's text colour; the text alone when there is no mark.
#pragma once

#include "live/ai/product/Product.h"

#include <QImage>
#include <QWidget>

class QLabel;

namespace kd {

class PlatformLabel : public QWidget {
  Q_OBJECT
 public:
  // `mark`: the application's template image, null when it has none.
  PlatformLabel(Product product, const QImage& mark, const QString& text, QWidget* parent = nullptr);

  QLabel* textLabel() const { return text_; }
  // The caller's font and colour; the mark takes the colour too.
  void setTextStyle(const QFont& font, QPalette::ColorRole role);
  // Whether a mark is shown before the text.
  bool showsMark() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void paintMark();

  Product product_;
  QImage mark_;
  QLabel* icon_;
  QLabel* text_;
};

}  // namespace kd
