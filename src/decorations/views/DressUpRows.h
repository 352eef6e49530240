// The small parts the decorations inspector is built from: labelled rows, and a slider
// over a real value with its value shown beside it.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QSlider;

namespace kd {

// A horizontal row, spacing 8: `label` 66 points wide in the secondary colour, then
// `control`, the whole row leading-aligned over the full width.
QWidget* labelledRow(const QString& label, QWidget* control, QWidget* parent);

// A slider over `minimum` … `maximum` in `steps` equal steps that reads its value through
// `read` and hands each position the user moves to through `write`; beside it the value
// through `format`, 42 points wide, right-aligned, with monospaced digits.
class ValueSlider : public QWidget {
 public:
  struct Scale {
    double minimum = 0;
    double maximum = 1;
    int steps = 1000;
  };

  ValueSlider(Scale scale, const QString& accessibleName, std::function<double()> read,
              std::function<void(double)> write, std::function<QString(double)> format, QWidget* parent = nullptr);

  // Shows the value `read` gives now.
  void refresh();
  QSlider* slider() const { return slider_; }
  QString valueText() const;
  // The value a slider position stands for.
  double valueAt(int position) const;

 private:
  Scale scale_;
  std::function<double()> read_;
  std::function<void(double)> write_;
  std::function<QString(double)> format_;
  QSlider* slider_;
  QLabel* value_;
};

}  // namespace kd
