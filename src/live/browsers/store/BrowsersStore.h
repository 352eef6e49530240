// The browsers room's part of the store: the Chrome live icon it runs and the
// Safari compass.
#pragma once

#include "live/browsers/records/SafariCompass.h"

#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

namespace kd {

class ChromeLiveIcon;
class SafariTiles;
struct LocalApp;
class StoreCore;

class BrowsersStore : public QObject {
  Q_OBJECT
 public:
  // `safariTiles` shows the Safari compass; the store hands it the applied apps.
  BrowsersStore(StoreCore& core, SafariTiles& safariTiles);
  ~BrowsersStore() override;

  SafariTiles& safariTiles() const { return safariTiles_; }

  ChromeLiveIcon* chromeLive() const { return chromeLive_.get(); }
  // Runs the Chrome live icon for the applied Chrome that spins (else one with
  // edits), or stops it when there is none.
  void syncChromeLiveIcon(bool requestAccess);
  void addChromeLiveIcon();
  void setChromeSpin(bool spin, const LocalApp& app);
  // Adds Safari and gives it the Original compass unless it has one.
  void addSafari();
  // Stores `compass` (none: the live icon is off) in the Safari record with `id`, saves
  // at once and re-synchronises; a failed save puts it back. Other ids do nothing.
  void setSafari(const std::optional<SafariCompass>& compass, const QUuid& id);

 signals:
  // The Chrome live icon started, stopped or was made anew.
  void chromeLiveChanged();

 private:
  StoreCore& core_;
  SafariTiles& safariTiles_;
  std::unique_ptr<ChromeLiveIcon> chromeLive_;
};

}  // namespace kd
