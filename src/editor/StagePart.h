// A room's own part of the preview stage, as the inspector's panes are its rows: what the
// room lends the previews' frames (its sample, the scene it plays and when it began), an
// optional row of choices under the card, and the previews' animations it may play. The room makes it where it makes
// its panes and hands it to the stage, which knows no room by name.
#pragma once

#include "editor/PreviewPlayback.h"
#include "editor/StageRules.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kd {

// A row of segments under the card, one per choice.
struct StageChoices {
  QString name;                                      // the row's accessible name and each segment's description
  std::vector<std::pair<QString, QString>> choices;  // tag and label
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
  // The selection's artwork source changed.
  virtual void sourceChanged() {}
  // The stage that takes the part hands it the previews' animations, and takes them back
  // before it goes; a part that plays one keeps them in between.
  virtual void attach(PreviewAnimations&) {}
  virtual void detach(const PreviewAnimations&) {}
  // Whether the part's animation plays on while `section` is the inspector's section opened
  // most recently, where any other starts the previews over.
  virtual bool playsOnIn(std::string_view) const { return false; }

 signals:
  // The part's state changed: the stage retimes and redraws its previews.
  void changed();
};

}  // namespace kd
