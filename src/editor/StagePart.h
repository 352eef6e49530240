// A room's own part of the preview stage, as the inspector's panes are its rows: what the
// room lends the previews' frames (its sample, the scene it plays and when it began), what
// it paints over each preview, an optional row of choices under the card, a switch under
// the stage's own and controls under the switches, what the card's still shows of the
// selection's reading, and the previews' animations it may play. The room makes it where it
// makes its panes and hands it to the stage, which knows no room by name.
#pragma once

#include "artwork/compositor/WeeklyCountdown.h"
#include "editor/PreviewPlayback.h"
#include "editor/StageRules.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QImage;
class QPainter;
class QWidget;

namespace kd {

// A row of segments under the card, one per choice.
struct StageChoices {
  QString name;                                      // the row's accessible name and each segment's description
  std::vector<std::pair<QString, QString>> choices;  // tag and label
};

// A switch under the stage's own switches.
struct StageSwitch {
  QString label;
  QString toolTip;
};

// What the card's composed still shows of the selection's reading: its percentage and
// countdown; none of either by default.
struct StillReading {
  std::optional<double> percent;
  std::optional<WeeklyCountdown> countdown;
};

// One preview of the selection on the card, in card coordinates.
struct StagePreview {
  QRectF tile;
  // In the mock app switcher's row rather than a plain preview or the Dock's.
  bool switcher = false;
  // Where the pointer is over the card; none while it is elsewhere.
  std::optional<QPointF> pointer;
};

class StagePart : public QObject {
  Q_OBJECT

 public:
  explicit StagePart(QObject* parent = nullptr) : QObject(parent) {}

  // Writes the part's state into what the previews' frames read.
  virtual void lend(PlaybackState&) const {}
  // The part's row of choices; none: no row.
  virtual std::optional<StageChoices> choices() const { return std::nullopt; }
  // Whether the row shows for the selection and its style.
  virtual bool showsChoices(const StageSelection&, const Style&) const { return false; }
  // The tag chosen now, and a choice from the row, which plays from its start.
  virtual QString chosen() const { return {}; }
  virtual void choose(const QString&) {}
  // The part's switch; none: no switch. Whether it is on, and the user turning it.
  virtual std::optional<StageSwitch> toggle() const { return std::nullopt; }
  virtual bool switchedOn() const { return false; }
  virtual void setSwitchedOn(bool) {}
  // Whether the switch shows for the selection and its style.
  virtual bool showsToggle(const StageSelection&, const Style&) const { return true; }
  // Makes the part's controls under the stage's switches as a child of `parent`, once for
  // each stage that takes the part; none: no controls.
  virtual QWidget* controls(QWidget*) { return nullptr; }
  // Paints over one preview, after the preview and its editing handles.
  virtual void paintOver(QPainter&, const StagePreview&) {}
  // What assistive tools meet over each preview for what the part paints there; empty:
  // nothing.
  virtual QString spokenOver() const { return {}; }
  // The stage reads the store again. First: whether the previews start over for what the
  // part watches, asked on every reading (on the stage's first one nothing starts over).
  virtual bool restarts() { return false; }
  // Before the card's still is composed: what it shows of the selection's reading.
  virtual void composing(StillReading&) {}
  // After: the selection as the stage's rules read it and the still (null: none).
  virtual void composed(const StageSelection&, const QImage&) {}
  // The stage read the store again, or the inspector section opened most recently (given)
  // changed; the stage redraws after.
  virtual void refresh(const std::optional<std::string>&) {}
  // The window's count of clicks on the selection's row: a new count replays the part's
  // preview of the selection.
  virtual void replay(int) {}
  // The selection's artwork source changed.
  virtual void sourceChanged() {}
  // The stage that takes the part hands it the previews' animations, and takes them back
  // before it goes; a part that plays one keeps them in between.
  virtual void attach(PreviewAnimations&) {}
  virtual void detach(const PreviewAnimations&) {}
  // The stage that holds the part shows or hides.
  virtual void stageShown(bool) {}
  // Whether the part's animation plays on while `section` is the inspector's section opened
  // most recently, where any other starts the previews over.
  virtual bool playsOnIn(std::string_view) const { return false; }

 signals:
  // The part's state changed: the stage retimes and redraws its previews.
  void changed();
};

}  // namespace kd
