// One of the add flow's two large cards: a picture strip showing what the choice
// does, its title with a chevron and a description. The whole card is one button;
// the pointer over it draws an accent border and, unless motion is reduced, lifts it a
// little. The live card plays a spinning record and a usage tile; the custom card shows
// the program's icon, an arrow, and the icon again in gold, hung with blinking lights.
#pragma once

#include "editor/CardMotion.h"
#include "shaders/views/IconShaderView.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kd {

class DressUpPreview;
class IconShaderPreview;

// What the custom card's samples are made for: the program itself.
struct OnboardingSamples {
  // The program's own bundle identifier, which hangs the lights as on its own icon.
  std::string bundleIdentifier;
  // The window's clock, motion settings and pointer that the gold finish and the lights
  // run on; none leaves the plain icon under the lights.
  std::optional<ShaderViewServices> shaders;
};

class OnboardingCard : public QAbstractButton {
  Q_OBJECT
 public:
  // `now`: the window's clock in seconds, which the lift follows; unset, the monotonic one.
  OnboardingCard(const QString& detail, bool live, std::function<bool()> reduceMotion,
                 const OnboardingSamples& samples = {}, QWidget* parent = nullptr, std::function<double()> now = {});

  QString detail() const { return detail_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

  // The samples, decoded once for the cards on show and let go with the last of them: the
  // record's frames and the usage tile's (every second frame of its source); empty when
  // the resource is missing.
  static std::shared_ptr<const std::vector<QImage>> recordFrames();
  static std::shared_ptr<const std::vector<QImage>> usageFrames();
  // Every frame of the animated image at `path`, or every second one from the first.
  static std::vector<QImage> decodeFrames(const QString& path, bool everySecond);
  // The program's own idle icon.
  static QImage ownIcon();
  // The pictures the live strip shows now: record, then usage; null for an empty slot.
  std::pair<QImage, QImage> liveSlots() const;
  DressUpPreview* lights() const { return lights_; }
  // The gold finish playing under the lights; none on the live card or without the scene.
  IconShaderPreview* gold() const { return gold_; }
  // How much the card is scaled about its centre now: up to 1.012 under the pointer.
  double liftScale() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The program's icon in gold, made once for the cards on show (its input alone is some
  // 5 MB) from the first samples that can run it; none without the samples' services or
  // when the finish cannot be drawn.
  static std::shared_ptr<IconShaderScene> goldScene(const OnboardingSamples& samples);
  void setHovered(bool hovered);
  void paintStrip(QPainter& painter, const QRectF& strip) const;
  // The strip's slots for the pictures, in the card's coordinates.
  QRectF slot(int index) const;
  QFont detailFont() const;
  bool reduceMotion() const;

  QString detail_;
  bool live_;
  std::function<bool()> reduceMotion_;
  bool hovered_ = false;
  std::function<double()> now_;
  HoverLift lift_;
  // Redraws the card while its lift moves, about 60 times a second.
  QTimer lifting_;
  QElapsedTimer started_;
  // 16 updates a second while the live card is shown and motion is not reduced.
  QTimer frames_;
  IconShaderPreview* gold_ = nullptr;
  DressUpPreview* lights_ = nullptr;
  // The live card's samples.
  std::shared_ptr<const std::vector<QImage>> recordFrames_;
  std::shared_ptr<const std::vector<QImage>> usageFrames_;
};

}  // namespace kd
