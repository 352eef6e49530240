// The titled choice tile of the inspector's choice rows: a 24-point glyph above a caption,
// on a rounded plate tinted with the accent colour and bordered by it while the tile is
// the current choice. The whole tile is clickable; the caller decides what a click means
// and which tile is active.
#pragma once

#include <QAbstractButton>

#include <functional>

class QLabel;

namespace kd {

// Paints a choice tile's rounded plate over the whole of `tile`, from its paintEvent:
// tinted with the accent colour at `selectedOpacity` and bordered by it inside while
// selected, else faintly tinted with the text colour.
void paintChoicePlate(QWidget& tile, bool selected, double corner, float selectedOpacity);

class ArtworkChoiceButton : public QAbstractButton {
  Q_OBJECT
 public:
  // Takes ownership of `glyph`, shown in a 24 by 24 frame above the title.
  ArtworkChoiceButton(const QString& title, bool active, std::function<void()> action, QWidget* glyph,
                      QWidget* parent = nullptr);

  bool isActive() const { return isChecked(); }
  void setActive(bool active) { setChecked(active); }
  QWidget* glyph() const { return glyph_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The tile shows the caller's choice; a click never flips it by itself.
  void nextCheckState() override {}

 private:
  QWidget* glyph_;
  QLabel* title_;
};

}  // namespace kd
