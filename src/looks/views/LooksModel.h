// What the looks sheet and the inspector's looks controls need of the program's one
// store: the style being edited and where it comes from, the saved looks, the last
// batch with the operations that record and run one, and the applications a look may
// go onto. The app adapts the store to it; the views never see the store itself.
#pragma once

#include "live/ai/records/LiveProfile.h"
#include "looks/LookBatch.h"
#include "looks/SavedLook.h"
#include "records/LocalApp.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <string>
#include <vector>

namespace kd {

class LooksModel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The selected item's style for the edited appearance.
  virtual Style style() const = 0;
  // Stores the style in the selected item.
  virtual void setStyle(const Style& style) = 0;
  virtual std::optional<QUuid> selectedProfile() const = 0;
  // The selected configured app; none while a live profile or nothing is selected.
  virtual std::optional<LocalApp> localApp() const = 0;
  virtual std::vector<LocalApp> localApps() const = 0;
  virtual std::vector<LiveProfile> profiles() const = 0;
  virtual IconAppearance editingAppearance() const = 0;

  virtual std::vector<SavedLook> savedLooks() const = 0;
  virtual std::optional<LookBatch> lastLookBatch() const = 0;
  virtual bool lookBatchBusy() const = 0;
  // The applications offered for a preview, in the store's order.
  virtual std::vector<QUrl> lookTargets() const = 0;
  // These three throw, with a message for the user.
  virtual void saveLook(const SavedLook& look) = 0;
  virtual void recordBatch(const LookBatch& batch) = 0;
  virtual void runLookBatch(const QUuid& batch, bool undo) = 0;

  // The app's finished still icon; null when there is none.
  virtual QImage stillIcon(const LocalApp& app) const = 0;
  // The installed application's own icon at `side` pixels; null when there is none.
  virtual QImage appIcon(const QUrl& url, int side) const = 0;
  // The record the application would get on being added. Throws when it cannot be read.
  virtual LocalApp captureApp(const QUrl& url) const = 0;
  // Whether the application belongs to a live profile, which has its own editor.
  virtual bool belongsToProfile(const QUrl& url) const = 0;
  // Where choosing applications starts.
  virtual std::string applicationsFolder() const = 0;

 signals:
  // The saved looks, the lists or the selection changed.
  void looksChanged();
  void lookBatchChanged();
  void editingAppearanceChanged();
};

}  // namespace kd
