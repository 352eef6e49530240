// What an AI tile asks of the store: its profile and the usage state kept per profile.
// The AI room's part of the store implements it and outlives every tile it hands it to.
// Main thread only.
#pragma once

#include "live/ai/records/LiveProfile.h"
#include "records/Reading.h"

#include <QUuid>

#include <optional>
#include <string>

namespace kd {

class AssistantTile;

class AssistantTileStore {
 public:
  virtual ~AssistantTileStore() = default;

  // The live profile with `id`; none once it was removed.
  virtual std::optional<LiveProfile> liveProfile(const QUuid& id) const = 0;
  // The profile's latest usage reading.
  virtual std::optional<Reading> usageReading(const QUuid& id) const = 0;
  // The profile's account is signed out.
  virtual bool needsSignIn(const QUuid& id) const = 0;
  // The tile the store runs for the profile; null when none.
  virtual const AssistantTile* runningTile(const QUuid& id) const = 0;
  // Replaces the profile's reading (none removes it); `needsSignIn` and `status`, when
  // given, replace the sign-in mark and the status text.
  virtual void storeUsage(const QUuid& id, std::optional<Reading> reading, std::optional<bool> needsSignIn,
                          std::optional<std::string> status) = 0;
};

}  // namespace kd
