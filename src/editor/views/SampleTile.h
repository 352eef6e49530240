// A selectable tile of a gallery row: a picture 46 points high above its title, on a
// rounded plate tinted and bordered with the accent colour while it is the selected
// choice. The title takes at most two lines and always keeps the height of two, so the
// tiles of a row line up. The whole tile is clickable; the caller decides what a click
// means and which tile is selected.
#pragma once

#include <QAbstractButton>

#include <functional>

class QLabel;

namespace kd {

class SampleTile : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr int kSampleHeight = 46;
  static constexpr int kPadding = 5;

  // Takes ownership of `sample`, stretched to the tile's width and kSampleHeight high.
  SampleTile(const QString& title, bool selected, std::function<void()> action, QWidget* sample,
             QWidget* parent = nullptr);

  bool isSelected() const { return isChecked(); }
  void setSelected(bool selected) { setChecked(selected); }
  QWidget* sample() const { return sample_; }
  QLabel* titleLabel() const { return title_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The tile shows the caller's choice; a click never flips it by itself.
  void nextCheckState() override {}

 private:
  QWidget* sample_;
  QLabel* title_;
};

}  // namespace kd
