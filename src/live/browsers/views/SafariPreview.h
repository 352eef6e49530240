// The editor's live Safari compass: the compass as the Dock shows it, with the editor's
// sample Dock badge over it, following Safari's page and downloads or the editor's two
// samples (a page load, a 55% download). It draws at most 24 frames a second and rests
// while nothing moves and no finish is laid over it; the needle keeps its timeline for
// 1.85 s after a load ends so that it swings to rest. Reduce Motion rests it always.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "finish/LiveFinish.h"
#include "live/browsers/records/SafariCompass.h"
#include "live/browsers/render/SafariCompassView.h"
#include "live/browsers/tiles/SafariLoading.h"
#include "platform/Subscription.h"
#include "records/LocalApp.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

namespace kd {

namespace platform {
class Clock;
class MotionPreferences;
}  // namespace platform

class EditorDockBadge;
class SafariActivity;

// What the preview shows and whether its timeline rests.
struct SafariPreviewInputs {
  SafariCompass face;
  bool sampleDownload = false;
  bool sampleLoading = false;
  SafariPageState page = SafariPageState::waiting;
  std::optional<double> liveProgress;
  bool settling = false;
  bool reduceMotion = false;
  bool finish = false;  // the app needs the live finish
};
struct SafariPreviewState {
  bool loading = false;
  std::optional<double> progress;
  bool paused = true;
  bool operator==(const SafariPreviewState&) const = default;
};
SafariPreviewState safariPreviewState(const SafariPreviewInputs& in);

class SafariPreview : public QWidget {
 public:
  static constexpr std::chrono::milliseconds kSettle{1850};

  // `activity` may be null: no Safari is followed.
  SafariPreview(SafariActivity* activity, const platform::Clock& clock, platform::MotionPreferences& motion,
                const Renderers& renderers, QWidget* parent = nullptr, std::chrono::milliseconds settle = kSettle);

  void setFace(const SafariCompass& face);
  // The app whose finish the compass is laid over; none when it needs none.
  void setApp(const std::optional<LocalApp>& app);
  void setSamples(bool download, bool loading);
  // The icon's side in points.
  void setSide(double side);

  SafariPreviewState state() const { return state_; }
  bool settling() const { return settling_; }
  bool animating() const { return frames_.isActive(); }
  // The frame drawn last, square, at the icon's side in device pixels (256 at least); null
  // before the first.
  const QImage& frame() const { return frame_; }
  EditorDockBadge* badge() const { return badge_; }
  // One frame, as the timer draws it.
  void tick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void changed();
  // Where the icon is drawn, centred.
  QRectF iconSquare() const;

  QPointer<SafariActivity> activity_;
  const platform::Clock& clock_;
  platform::MotionPreferences& motion_;
  safari::SafariCompassView view_;
  LiveFinish finish_;
  SafariCompass face_;
  std::optional<LocalApp> app_;
  bool sampleDownload_ = false;
  bool sampleLoading_ = false;
  bool settling_ = false;
  SafariPreviewState state_;
  double side_ = 128;
  QImage frame_;
  EditorDockBadge* badge_;
  QTimer frames_;
  QTimer settle_;
  platform::Subscription motionChanged_;
};

}  // namespace kd
