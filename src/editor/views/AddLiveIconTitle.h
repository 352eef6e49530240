// "Add a Live Icon" with the word Live cut out of a red pill, in a small form (the
// live card's title) and a large one (the live step's heading). A shine sweeps the pill
// for 1.3 s of every 4.6 s from when the title is made, unless motion is reduced.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace kd {

class AddLiveIconTitle : public QWidget {
  Q_OBJECT
 public:
  AddLiveIconTitle(bool large, std::function<bool()> reduceMotion, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // Where the shine is now, as shinePosition gives it; none while it rests or motion is
  // reduced.
  std::optional<double> shine() const;

  // The title's size and drawing in a font derived from `base`, for the live card,
  // which paints it with the rest of its text.
  static QSizeF titleSize(const QFont& base, bool large);
  // `shine`: the band's left edge as a fraction of the pill's width; none draws none.
  static void paintTitle(QPainter& painter, const QPointF& topLeft, const QFont& base, const QColor& text, bool large,
                         std::optional<double> shine = std::nullopt);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool large_;
  std::function<bool()> reduceMotion_;
  QElapsedTimer start_;
  // At most 24 redraws a second while shown and motion is not reduced.
  QTimer frames_;
};

}  // namespace kd
