// The editor's animated Mail envelope at icon size: plays the animation the user is
// adjusting (the preview mode) in a 3-second loop, the cycle over 2 s and its last
// frame held for 1 s, at up to 30 frames a second, through the app's live finish when
// it has one, with the editor's sample Dock badge over it. Custom artwork replaces the
// envelope, so it shows the idle envelope. The timer stops while nothing can move:
// under Reduce Motion (one still frame) or idle without a live finish.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "live/mail/records/MailOptions.h"
#include "platform/Subscription.h"
#include "records/LocalApp.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace kd {

namespace platform {
class Clock;
class MotionPreferences;
}  // namespace platform

class EditorDockBadge;
class FinishedPreview;
class MailArtwork;

// One frame of the preview: which cycle, which frame of it and how strong the arrival's
// reflection is.
struct MailPreviewFrame {
  QString cycle;
  int index = 0;
  double highlight = 0;

  bool operator==(const MailPreviewFrame&) const = default;
};

// The mode that plays: "idle" for custom artwork, else `mode`.
QString effectiveMailMode(const LocalApp& app, const QString& mode);
// The frame of effective mode `mode` `elapsed` seconds after it began.
MailPreviewFrame mailPreviewFrame(const QString& mode, const MailOptions& options, double elapsed, bool reduceMotion);

class MailArtwork;

// The envelope of `frame` at `pixels` a side with its highlight, from `artwork`; `idle`
// when the theme has none. The editor's stage and the Mail pane both draw with it.
QImage mailPreviewPicture(const MailPreviewFrame& frame, const MailOptions& options, const QImage& idle, int pixels,
                          MailArtwork& artwork);

class MailPreview : public QWidget {
 public:
  // Draws the envelopes of `artwork`; a live finish goes through `renderers`.
  MailPreview(const platform::Clock& clock, platform::MotionPreferences& motion, Renderers renderers,
              MailArtwork& artwork, QWidget* parent = nullptr);

  void setApp(const LocalApp& app);
  void setOptions(const MailOptions& options);
  // The still shown when the artwork yields no picture.
  void setIdle(const QImage& idle);
  // A new mode starts playing from its first frame.
  void setMode(const QString& mode);
  // The icon's side in points; the picture is framed to it, centred.
  void setSide(double side);

  // The sample badge over the envelope; the editor sets its state.
  EditorDockBadge* badge() const { return badge_; }
  // The frame timer runs.
  bool animating() const { return timer_.isActive(); }
  // One frame for the clock's time, as the timer fires.
  void tick();
  const MailPreviewFrame& frame() const { return frame_; }
  // The picture shown, before any live finish.
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void changed();
  QRectF iconRect() const;

  const platform::Clock& clock_;
  platform::MotionPreferences& motion_;
  MailArtwork& artwork_;
  LocalApp app_;
  MailOptions options_;
  QImage idle_;
  QString mode_ = QStringLiteral("idle");
  double side_ = 128;
  // When the current mode began playing; set when first shown.
  std::optional<double> began_;
  MailPreviewFrame frame_;
  QImage picture_;
  FinishedPreview* finished_;
  EditorDockBadge* badge_;
  // At most 30 frames a second, the envelope cycles' own rate.
  QTimer timer_;
  platform::Subscription motionChanged_;
};

}  // namespace kd
