// A titled colour well: the title, then a swatch of the colour. A click on the swatch
// opens a colour panel without opacity; every colour picked there is reported at once,
// converted to opaque sRGB, the way a colour panel edits a well live.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class QColorDialog;
class QLabel;
class QAbstractButton;

namespace kd {

class ColorWell : public QWidget {
  Q_OBJECT
 public:
  explicit ColorWell(const QString& title, QWidget* parent = nullptr);

  QString title() const;
  void setTitle(const QString& title);
  QColor color() const { return color_; }
  // Shows the colour; reports nothing.
  void setColor(const QColor& color);

  // The swatch that opens the panel; its accessible name is the title.
  QAbstractButton* swatch() const { return swatch_; }
  // The colour panel while it is open, else null.
  QColorDialog* panel() const;

  // The colour as opaque sRGB; nothing when it cannot be expressed in sRGB.
  static std::optional<QColor> opaqueSrgb(const QColor& color);
  // Red, green and blue of an sRGB colour as exact fractions of its 16-bit channels
  // (51 of 255 reads as 0.2, not as the nearest float).
  static std::array<double, 3> components(const QColor& color);

 signals:
  // A colour picked in the panel, opaque sRGB.
  void picked(const QColor& color);

 private:
  void openPanel();

  QLabel* label_;
  QAbstractButton* swatch_;
  QPointer<QColorDialog> panel_;
  QColor color_ = Qt::white;
};

}  // namespace kd
