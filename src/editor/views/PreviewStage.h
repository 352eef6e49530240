// The editor's middle column: the live preview card over a light, dark or wallpaper
// backdrop (or the mock switcher and Dock), the hint, the backdrop choice, the switches
// and the example percentage. It composes the icon once per change of the store and
// draws only what the stage's rules decide.
#pragma once

#include "editor/DesktopBackdrop.h"
#include "editor/PreviewPlayback.h"
#include "editor/PreviewSamples.h"
#include "editor/SafariSamples.h"
#include "editor/StageModel.h"
#include "editor/StageRules.h"
#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"
#include "platform/SystemAppearance.h"
#include "platform/UserDefaults.h"
#include "platform/WallpaperSource.h"

#include <QTimer>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QSlider;

namespace kd {

class StageCard;

// What the stage reads of the machine; all must outlive the stage.
struct StageServices {
  platform::WallpaperSource& wallpaper;
  platform::SystemAppearance& appearance;
  // The editor's clock: the badge effect and the previews' animations run on it.
  const platform::Clock& clock;
  platform::MotionPreferences& motion;
  // The live icons' renderers; each unset one shows the still frame.
  PreviewRenderers renderers = {};
};

class PreviewStage : public QWidget {
  Q_OBJECT
 public:
  PreviewStage(StageModel& model, UserDefaults& defaults, StageServices services, QWidget* parent = nullptr);

  std::string backdrop() const { return backdropChoice(backdrop_); }
  void setBackdrop(std::string_view choice);
  bool darkPreview() const { return backdrop_.darkPreview; }
  // The inspector section opened most recently; the hint, the badge and the handles
  // follow it.
  void setLastSection(std::optional<std::string> section);
  const std::optional<std::string>& lastSection() const { return lastSection_; }
  // Opens an inspector section from the preview: it becomes the last one opened, and
  // sectionRevealed asks the inspector to show it.
  void revealSection(const std::string& section);
  QString hint() const;
  // The icon the card shows, as last composed.
  const QImage& composedIcon() const;
  // The stage area's height decides the card's; placed in a widget, the stage follows
  // that widget's height.
  void setAreaHeight(double height);
  // Re-reads the store and composes the icon again.
  void refresh();

  QWidget* card() const;
  // What the rules read of the selection now.
  StageSelection currentSelection() const;
  // The selected app's or profile's name; empty when nothing is selected.
  std::string selectionName() const;
  // The sample Dock badge every preview paints, and the seconds into its effect now.
  const EditorBadgeState& badge() const { return badge_; }
  double badgeTime() const;
  bool reduceMotion() const { return services_.motion.reduceMotion(); }
  // The frame the previews of the edited icon show now, and the case that chose it.
  QImage shownFrame() const;
  PreviewCase shownCase() const { return playback_.currentCase(playbackState()); }
  // Whether a timeline ticks the previews now, and how often (seconds).
  std::optional<double> tickInterval() const;
  // Plays the thinking animation of the current style in the previews.
  void playThinkingPreview();
  // Shows the Chrome example until `until` on the editor's clock; none ends it.
  void setChromeExample(std::optional<double> until);
  // The Badges section's audition: when the sample badge's effect starts, and whether a
  // preview asks to replay it.
  void setBadgeAudition(double start, bool replay);
  // The Safari compass's samples the stage shows and the Safari pane switches.
  SafariSamples& safariSamples() { return safariSamples_; }
  // A live preview's own state changed (an example, a sample, what a browser does):
  // retimes the previews and draws them again, composing nothing.
  void followLiveChange();

 signals:
  // The inspector should open `section` as its most recently opened one.
  void sectionRevealed(const QString& section);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Reads the sample badge again and runs its effect's timeline while it moves.
  void updateBadge();
  PlaybackState playbackState() const;
  // Plays the change of the shown usage: from the last percentage for the same
  // selection, else from 0.
  void followUsage(std::optional<double> used, const std::optional<WeeklyCountdown>& countdown);
  // Starts, retimes or stops the previews' timeline for the case that applies now.
  void updateTimeline();

  StageModel& model_;
  UserDefaults& defaults_;
  StageServices services_;
  EditorBadgeState badge_;
  double auditionStart_;
  bool replayRequested_ = false;
  // At most 20 badge-effect frames a second; stopped while the effect stands still.
  QTimer badgeTimer_;
  PreviewPlayback playback_;
  // Ticks the previews while their case animates: 30 or 24 frames a second.
  QTimer frameTimer_;
  // The selection and usage the previews last showed, to tell a change of usage.
  std::optional<QUuid> shownSelection_;
  std::optional<double> shownUsage_;
  std::optional<double> chromeUntil_;
  SafariSamples safariSamples_;
  StageBackdrop backdrop_;
  std::optional<std::string> lastSection_;
  std::optional<LocalApp> app_;
  std::optional<LocalApp> effectApp_;
  StageCard* card_;
  QLabel* hint_;
  QButtonGroup* backdropButtons_;
  QCheckBox* panels_;
  QCheckBox* example_;
  QCheckBox* dockBadge_;
  QWidget* exampleRow_;
  QSlider* exampleSlider_;
  QLabel* examplePercent_;
};

}  // namespace kd
