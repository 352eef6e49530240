// A picture of one app icon style, or of the style the user chose: its still, or while
// allowed (`animates`, Reduce Motion off, a style that moves) its frames, refreshed every
// 1/30 s only while the preview's window is exposed and the preview is visible, and
// redrawn only for a new frame. Hidden from screen readers: the text beside it names the
// style.
#pragma once

#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"
#include "settings/AppIconPictures.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace kd {

class AppIconRewards;
class UserDefaults;

struct AppIconPreviewServices {
  AppIconPictures& pictures;
  platform::MotionPreferences& motion;
  const platform::Clock& clock;
};

class VelmoraIconPreview : public QWidget {
  Q_OBJECT
 public:
  VelmoraIconPreview(AppIconPreviewServices services, AppIconStyle style, int side, bool animates,
                     QWidget* parent = nullptr);
  // The chosen style (selectedAppIconStyle), followed as the choice or the rewards change;
  // both must outlive the preview.
  VelmoraIconPreview(AppIconPreviewServices services, const UserDefaults& defaults, const AppIconRewards& rewards,
                     int side, bool animates, QWidget* parent = nullptr);

  void setStyle(AppIconStyle style);
  void setAnimates(bool animates);
  // Draws the picture at `saturation` (1: as it is, 0: grey).
  void setSaturation(double saturation);
  double saturation() const { return saturation_; }
  AppIconStyle style() const { return style_; }
  // Whether the frames run now: only while the preview shows.
  bool animating() const { return timer_.isActive(); }
  // The picture on show.
  const QImage& picture() const { return picture_; }
  // Takes the newest frame: what each firing of the timer does while the preview shows.
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void restart();

  AppIconPreviewServices services_;
  AppIconStyle style_;
  bool animates_;
  double saturation_ = 1;
  QImage picture_;
  QTimer timer_;
  platform::Subscription motionChanges_;
};

}  // namespace kd
