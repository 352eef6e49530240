// The editor's middle column: the live preview card over a light, dark or wallpaper
// backdrop (or the mock switcher and Dock), the hint, the backdrop choice, the switches
// and the rooms' parts. It composes the icon once per change of the store and draws only
// what the stage's rules decide.
#pragma once

#include "editor/ArrivalPulse.h"
#include "editor/DesktopBackdrop.h"
#include "editor/PreviewPlayback.h"
#include "editor/StageImport.h"
#include "editor/StageModel.h"
#include "editor/StageReadings.h"
#include "editor/StageRules.h"
#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/SystemAppearance.h"
#include "platform/desktop/WallpaperSource.h"
#include "records/ArtworkSource.h"

#include <QTimer>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QPainter;

namespace kd {

class SegmentedPicker;
class StageCard;
class StagePart;
struct StagePreview;

// What the stage reads of the machine; all must outlive the stage.
struct StageServices {
  platform::WallpaperSource& wallpaper;
  platform::SystemAppearance& appearance;
  // The editor's clock: the previews' animations run on it.
  const platform::Clock& clock;
  platform::MotionPreferences& motion;
  // The live icons' renderers; each unset one shows the still frame.
  PreviewRenderers renderers = {};
  // The rooms' own parts of the stage, their rows of choices in this order under the hint,
  // their switches under the stage's own and their controls under those; each must
  // outlive the stage.
  std::vector<StagePart*> parts = {};
};

// The store as the stage sees it: the selection, the live icons' rooms and the drop's
// import (one object may be all three); all must outlive the stage.
struct StageModels {
  StageModel& selection;
  StageReadings& readings;
  StageImport& import;
};

class PreviewStage : public QWidget {
  Q_OBJECT
 public:
  PreviewStage(StageModels models, UserDefaults& defaults, const StageServices& services, QWidget* parent = nullptr);
  ~PreviewStage() override;

  std::string backdrop() const { return backdropChoice(backdrop_); }
  void setBackdrop(std::string_view choice);
  bool darkPreview() const { return backdrop_.darkPreview; }
  // The inspector section opened most recently; the hint, the rooms' parts and the
  // handles follow it.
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
  // Where the card shows the selection's previews (card coordinates), largest first; none
  // while no icon shows.
  std::vector<QRectF> previewTiles() const;
  // What the rules read of the selection now.
  StageSelection currentSelection() const;
  // The selected configured app as last read; none for a live profile or nothing.
  const std::optional<LocalApp>& localApp() const { return app_; }
  // The selected app's or profile's name; empty when nothing is selected.
  std::string selectionName() const;
  bool reduceMotion() const { return services_.motion.reduceMotion(); }
  // The frame the previews of the edited icon show now, and the case that chose it.
  QImage shownFrame() const;
  // How much larger than each preview the shown frame's canvas is: a shader's that overflows
  // the icon, else 1.
  double shownCanvasScale() const;
  PreviewCase shownCase() const { return playback_.currentCase(playbackState()); }
  // Whether a timeline ticks the previews now, and how often (seconds).
  std::optional<double> tickInterval() const;
  // One tick of that timeline, as its timer fires: the previews are drawn again where
  // their frame changed, and not at all while a finish at rest hands the same frame.
  void tick();
  // The edited appearance changed: the previews start over on its backdrop.
  void followAppearance(bool dark);
  // The window's count of clicks on live profile rows, which the rooms' parts replay
  // their previews of the selection on.
  void setSelectionReplay(int replay);
  // A live preview's own state changed (a room's part, what a live app does):
  // retimes the previews and draws them again, composing nothing.
  void followLiveChange();
  // While something has just arrived in the editor's list the card dips once and eases
  // back, unless Reduce Motion is on; ending the arrival ends a dip at once.
  void setArrival(bool active);
  // How the card is drawn now on the editor's clock.
  ArrivalDip arrivalDip() const;
  // The rooms' parts paint over one preview of the card.
  void paintParts(QPainter& painter, const StagePreview& preview);
  // What assistive tools meet over each preview for what the parts paint there.
  QStringList spokenParts() const;
  // The card's share button; shown while the selection has base artwork of its own.
  QAbstractButton* shareButton() const { return share_; }

 signals:
  // The share button was pressed: share the icon as the stage shows it now.
  void shareRequested();
  // The inspector should open `section` as its most recently opened one.
  void sectionRevealed(const QString& section);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PlaybackState playbackState() const;
  // Starts the previews over when the selection, the original icon or what a room's part
  // watches changed since the last look. Another artwork source is told to the parts.
  void followRestarts();
  // Starts, retimes or stops the previews' timeline for the case that applies now.
  void updateTimeline();
  // Ticks the timeline every `interval` seconds while the stage shows; none stops it.
  void retime(std::optional<double> interval);
  // Whether a part's animation plays on while the last section stays open.
  bool partPlaysOn() const;
  // Adds a room's part: its changes retime the previews, its choices show in `rows`.
  void addPart(StagePart& part, QBoxLayout* rows);

  StageModel& model_;
  StageReadings& readings_;
  UserDefaults& defaults_;
  StageServices services_;
  PreviewPlayback playback_;
  // Ticks the previews while their case animates: 30 or 24 frames a second.
  QTimer frameTimer_;
  // What the previews start over on, as last seen.
  struct Watched {
    std::optional<QUuid> selection;
    bool restored = false;
    ArtworkSource source = ArtworkSource::original;
  };
  std::optional<Watched> watched_;
  bool arriving_ = false;
  // When the card's dip began; none while it is in place.
  std::optional<double> arrivalStart_;
  // Redraws the card while it eases back.
  QTimer arrivalTimer_;
  StageBackdrop backdrop_;
  std::optional<std::string> lastSection_;
  std::optional<LocalApp> app_;
  std::optional<LocalApp> effectApp_;
  StageCard* card_;
  QAbstractButton* share_;
  QLabel* hint_;
  // Each room's part with its row of choices and its switch (none without).
  struct Part {
    StagePart* part;
    SegmentedPicker* row = nullptr;
    QCheckBox* toggle = nullptr;
  };
  std::vector<Part> parts_;
  SegmentedPicker* backdropPicker_;
  QCheckBox* panels_;
};

}  // namespace kd
