// What the Finder pane needs of the store: the Finder record being edited, the saved
// characters and the operations that change them. Operations that can fail throw; the
// pane shows their message.
#pragma once

#include "live/finder/characters/FinderCharacter.h"
#include "live/finder/records/FinderFace.h"
#include "live/finder/records/FinderPose.h"
#include "records/LocalApp.h"

#include <QImage>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kd {

class FinderEditorModel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The selected app with its style for the edited appearance; none when nothing is.
  virtual std::optional<LocalApp> finderApp() const = 0;
  virtual const std::vector<FinderCharacter>& finderCharacters() const = 0;
  // Stores the app's live face (none turns it off); shown at once, saved after a pause.
  virtual void setFinder(const std::optional<FinderFace>& face, const QUuid& app) = 0;
  virtual void addCharacter(const LocalApp& app) = 0;
  virtual void applyFinderCharacter(const std::optional<FinderCharacter>& character, const QUuid& app) = 0;
  virtual void saveCharacter(const std::string& name, const LocalApp& app, const std::optional<QUuid>& replacing) = 0;
  virtual void deleteCharacter(const QUuid& id) = 0;
  // Sets the selected app's artwork source back to the Finder's own artwork.
  virtual void useFinderArtwork() = 0;

 signals:
  // The record, the characters or the style changed.
  void changed();
};

// The face under the pointer in a gallery of the Finder pane, which the editor's preview
// shows in place of the stored face while it is set. Never stored.
class FinderAudition : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  const std::optional<FinderFace>& face() const { return face_; }
  void set(const std::optional<FinderFace>& face) {
    if (face == face_) return;
    face_ = face;
    emit changed();
  }
  // `app` with the auditioned face in place of its own.
  LocalApp applied(LocalApp app) const {
    if (face_) app.finderFace = face_;
    return app;
  }

 signals:
  void changed();

 private:
  std::optional<FinderFace> face_;
};

// Draws a face as a still in a pose, at a side in pixels, without background.
using FinderStill = std::function<QImage(const FinderFace& face, const FinderPose& pose, int side)>;

}  // namespace kd
