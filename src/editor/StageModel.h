// What the preview stage needs of the store's selection: the selected item and its style,
// the example percentage, the composed preview icon, the neighbour apps' icons and the
// status line. The live icons' rooms are StageReadings and the drop's import StageImport.
// The app adapts the store to all three (ModelStage); tests use FakeStageModel.
#pragma once

#include "artwork/compositor/PreviewTargets.h"
#include "artwork/compositor/WeeklyCountdown.h"
#include "finish/UsageTransition.h"
#include "records/LocalApp.h"
#include "records/Style.h"

#include <QImage>
#include <QObject>
#include <QUuid>

#include <array>
#include <optional>
#include <string>

namespace kd {

class StageModel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The selected item's id; none while nothing is selected.
  virtual std::optional<QUuid> selection() const = 0;
  // The selected configured app; none while a live profile or nothing is selected.
  virtual std::optional<LocalApp> localApp() const = 0;
  // The app whose live finish the preview uses: the selected app, else the selected
  // profile's assistant app.
  virtual std::optional<LocalApp> effectApp() const = 0;
  virtual bool profileSelected() const = 0;
  virtual Style style() const = 0;
  // Whether the selection shows its application's original icon.
  virtual bool restored() const = 0;
  // The application the selected app or profile belongs to, as a path; none when unknown.
  virtual std::optional<std::string> appPath() const = 0;
  // The system's icon of appPath() fitted into `side` pixels; null when there is none.
  virtual QImage appIcon(int side) const = 0;
  // The selected configured app's edited base artwork; null without an app or a base.
  virtual QImage appBase() const = 0;
  // Whether there is base artwork to preview.
  virtual bool hasBase() const = 0;
  // The selection's icon composed at `side` pixels with the usage and countdown given,
  // the parts it drew recorded in `targets` when given; null without base artwork.
  virtual QImage previewIcon(int side, std::optional<double> used, const std::optional<WeeklyCountdown>& countdown,
                             PreviewTargets* targets = nullptr) const = 0;
  // Writes the selection's style; the store saves it after its own pause.
  virtual void setStyle(const Style& style) = 0;
  // The usage fill of the selection's base moving from `from` to `to` percent; none
  // without base artwork or while the style hides usage.
  virtual std::optional<UsageTransition> usageTransition(double from, double to, bool live,
                                                         const std::optional<WeeklyCountdown>& countdown) const = 0;
  // Finder, Safari, Notes and Messages as installed, else a generic app symbol.
  virtual std::array<QImage, 4> neighborIcons() const = 0;

  virtual bool sample() const = 0;
  virtual void setSample(bool on) = 0;
  virtual double example() const = 0;
  virtual void setExample(double percent) = 0;
  virtual void setNote(const std::string& text) = 0;

 signals:
  // The selection, its style, its reading (StageReadings) or the example changed.
  void changed();
};

}  // namespace kd
