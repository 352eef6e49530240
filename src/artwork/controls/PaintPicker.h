// The control that edits a paint (a solid colour or a two-colour gradient) through a
// binding: either its fields laid out in place, or a small swatch of the paint whose
// press opens the fields in a popover headed by the title. Every edit writes a whole
// new paint at once.
#pragma once

#include "artwork/controls/Binding.h"
#include "artwork/records/Paints.h"

#include <QString>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QFrame;

namespace kd {

class SegmentedPicker;

class ColorWell;

class PaintPicker : public QWidget {
  Q_OBJECT
 public:
  // `inlineFields`: the fields in place, without the title (the caller labels the row).
  PaintPicker(const QString& title, Binding<AnimationTint> paint, bool inlineFields, QWidget* parent = nullptr);

  // Shows the bound paint again; its owner calls this when the paint changed elsewhere.
  void refresh();

  // The swatch and its popover; null for the inline form.
  QAbstractButton* swatch() const { return swatch_; }
  QFrame* popover() const { return popover_; }
  bool isOpen() const { return open_; }

  // The end colour that "Gradient" starts from: each component far from the start's.
  static GradientStop contrastingEnd(const AnimationTint& paint);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* makeFields();
  void chooseFill(bool gradient);
  void toggleOpen();
  void write(const AnimationTint& paint);

  QString title_;
  Binding<AnimationTint> paint_;
  QAbstractButton* swatch_ = nullptr;
  QFrame* popover_ = nullptr;
  bool open_ = false;

  SegmentedPicker* fill_ = nullptr;
  ColorWell* start_ = nullptr;
  ColorWell* end_ = nullptr;
  QWidget* directionRow_ = nullptr;
  QComboBox* direction_ = nullptr;
};

}  // namespace kd
