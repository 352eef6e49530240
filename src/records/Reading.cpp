/*
 * Decides whether a usage reading still counts and turns epoch seconds into a moment.
 */
#include "records/Reading.h"

#include <cmath>

namespace kd {

bool Reading::valid(const QDateTime& now) const { return percent && reset && *reset > now; }

bool Reading::valid() const { return valid(QDateTime::currentDateTimeUtc()); }

std::optional<QDateTime> resetAtEpochSeconds(double seconds) {
  // Written as a negated comparison so that NaN, which compares false with everything, is turned
  // away too.
  if (!(std::abs(seconds) < 8.64e12)) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000), Qt::UTC);
}

}  // namespace kd
