// The AI room's part of the store: the running AI tiles, the usage readings and
// connections of the live profiles, selecting and adding profiles, and dropping the
// configured apps a profile covers.
#pragma once

#include "live/ai/live/AssistantTileStore.h"
#include "live/ai/records/ClaudeProfileTarget.h"
#include "live/ai/records/LiveProfile.h"
#include "records/Reading.h"

#include <QObject>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace kd {

struct LocalApp;
class StoreCore;

class AiStore final : public QObject, public AssistantTileStore {
  Q_OBJECT
 public:
  // Migrates the older profile file when there is no profile list yet.
  explicit AiStore(StoreCore& core);
  ~AiStore() override;

  // What the running tiles read and write.
  std::optional<LiveProfile> liveProfile(const QUuid& id) const override;
  std::optional<Reading> usageReading(const QUuid& id) const override;
  bool needsSignIn(const QUuid& id) const override;
  const AssistantTile* runningTile(const QUuid& id) const override;
  void storeUsage(const QUuid& id, std::optional<Reading> reading, std::optional<bool> needsSignIn,
                  std::optional<std::string> status) override;

  const std::map<QUuid, Reading>& nativeRows() const { return nativeRows_; }
  const std::map<QUuid, std::string>& nativeStatus() const { return nativeStatus_; }
  const std::set<QUuid>& needsNativeSignIn() const { return needsNativeSignIn_; }
  bool creating() const { return creating_; }
  // The running AI tile of the selected profile, if any.
  AssistantTile* selectedTile() const;
  // The selected item's latest usage reading.
  std::optional<Reading> reading() const;
  // Every running AI tile starts a usage fetch; returns at once.
  void refresh();

  // The selected live profile.
  std::optional<LiveProfile> profile() const;
  // Drops the configured apps that a live profile covers.
  void reconcileLiveTargets();
  void startTile(const LiveProfile& profile);
  void selectProfile(const LiveProfile& profile);
  // Clears the selection.
  void newProfile();
  void addLive(Product product);
  void addClaudeProfile(const LocalApp& app, std::optional<ClaudeProfileTarget> target);
  void connectClaudeProfile(const LocalApp& app);
  // Takes the profile out of the list and saves it; a failed save puts the list back
  // and is shown. Then stops its tile, ends its web usage connection after returning,
  // and clears the selection.
  void removeLive(const LiveProfile& profile);
  // Switches the live profile `id` to its application's original icon and back, saving
  // at once: its tile stops, or a new one starts. A failed save puts the switch back and
  // is shown and gives false. Requires: the profile exists.
  bool toggleOriginalIcon(const QUuid& id);
  // Gives the live profile `id` its product's initial style with usage hidden, without
  // badge effect and showing its live icon, saves at once and starts a new tile. A failed
  // save puts the whole profile back, is shown and gives false. Requires: the profile
  // exists.
  bool startFresh(const QUuid& id);

  // Opens the chat product's application; for the others shows the sign-in of the
  // profile's usage page and marks it connected with the first reading.
  void connectUsage(const LiveProfile& profile);
  // Opens the profile's application.
  void openAccount(const LiveProfile& profile);
  // Ends the profile's web usage connection; returns at once.
  void disconnectUsage(const LiveProfile& profile);

 signals:
  // nativeRows, nativeStatus or needsNativeSignIn changed.
  void usageChanged();

 private:
  // Keeps one stock profile per product of the older profile file, with the stock style
  // that older versions stored apart.
  void migrateProfiles();
  // Appends a live profile and saves the list; a failed save takes it out again, is
  // shown and gives false.
  bool appendProfile(const LiveProfile& added);
  void startNewTile(const LiveProfile& profile);
  // Takes the profile's tile out, if it has one, and disables it.
  void stopTile(const QUuid& id);

  StoreCore& core_;
  std::map<QUuid, std::unique_ptr<AssistantTile>> aiTiles_;
  std::map<QUuid, Reading> nativeRows_;
  std::map<QUuid, std::string> nativeStatus_;
  std::set<QUuid> needsNativeSignIn_;
  bool creating_ = false;
};

}  // namespace kd
