// The card that announces newly earned app icon styles over the editor, nearest its
// bottom-right corner where it covers no control, with a way to try them. While a sheet
// is open over the editor the card lies on the sheet instead, which would hide it. It shows while a reward style waits
// in the rewards' queue and reveals itself with a short ease-out, none under Reduce Motion.
#pragma once

#include "settings/AppIconStyle.h"
#include "settings/views/VelmoraIconPreview.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPainter;
class QPushButton;

namespace kd {

class AppIconRewards;

struct CelebrationTexts {
  QString title;
  QString text;
  QString viewButton;
  bool operator==(const CelebrationTexts&) const = default;
};

// Where a card of `size` goes in `area` so that it covers as little of `controls` as
// can be, none where there is room: of the places that cover least, searched on a grid
// of `step` pixels, the one nearest the area's bottom-right corner.
QPoint uncoveredSpot(QSize size, const QRect& area, const std::vector<QRect>& controls, int step = 8);

// The card's texts for the waiting styles, in reward order.
CelebrationTexts celebrationTexts(const std::vector<AppIconStyle>& icons, bool introductory, bool demo);

class AppIconUnlockCelebration : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 400;
  static constexpr int kMargin = 24;
  static constexpr int kRevealMilliseconds = 650;

  // Lays itself over `editor` (or the sheet open over it), nearest its bottom-right corner
  // where it covers none of its controls. `tryIcon` opens the settings on the App Icons page.
  AppIconUnlockCelebration(AppIconRewards& rewards, AppIconPreviewServices previews, std::function<void()> tryIcon,
                           QWidget* editor);

  // How far the reveal has come: 0 when the card appears, 1 when shown in full.
  double reveal() const { return reveal_; }
  const CelebrationTexts& texts() const { return texts_; }
  QPushButton* viewButton() const { return view_; }
  QPushButton* laterButton() const { return later_; }
  VelmoraIconPreview* preview() const { return preview_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  // Makes the card as tall as its words need at its fixed width.
  void fitHeight();
  void setReveal(double reveal);
  // The preview's glow for its size, style and the reveal's colour.
  void makeGlow();
  // The card's plate and its rim.
  void paintCard(QPainter& painter) const;
  void place();
  // Follows `widget` and what it holds: sheets that open, controls that come and go.
  void watch(QWidget* widget);
  // Moves onto the last sheet shown over the editor, else onto the editor; `closing` is
  // a sheet on its way out.
  void follow(const QWidget* closing = nullptr);

  QWidget* editor_;
  AppIconRewards& rewards_;
  platform::MotionPreferences& motion_;
  AppIconPictures& pictures_;
  QColor glowColor_;
  QImage glow_;  // the preview's glow, reaching its blur radius around it
  CelebrationTexts texts_;
  QWidget* previewHolder_;
  VelmoraIconPreview* preview_;
  QLabel* title_;
  QLabel* text_;
  QPushButton* view_;
  QPushButton* later_;
  QVariantAnimation revealing_;
  // Moves the card once a change of the host's controls is laid out.
  QTimer placing_;
  double reveal_ = 0;
};

}  // namespace kd
