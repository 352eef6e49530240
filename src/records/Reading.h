// One snapshot of an AI account's usage, as a usage reader made it. The store keeps
// the latest one per AI profile in memory; readings are never stored in a file.
#pragma once

#include "records/UsageLimit.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <vector>

namespace kd {

struct Reading {
  // The AI profile's identifier as a UUID string.
  std::string id;
  // Percentage used of the main limit; absent when the reader found none.
  std::optional<double> percent;
  // When the main limit resets.
  std::optional<QDateTime> reset;
  QDateTime fetchedAt;
  std::vector<UsageLimit> limits;
  std::optional<std::string> email;

  // True when the reading has a percentage and its reset lies strictly after `now`:
  // a reading without a reset is never valid, and one turns invalid at its reset.
  bool valid(const QDateTime& now) const;
  bool valid() const;
};

// The moment `seconds` after 1970 began (UTC), as a reader was told a reset; none for a
// number that is not finite or lies beyond the dates a reading can hold (8.64 × 10¹² s
// either side, a JavaScript date's range), where whole milliseconds would overflow.
std::optional<QDateTime> resetAtEpochSeconds(double seconds);

}  // namespace kd
