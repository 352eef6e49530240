#include "records/Reading.h"

namespace kd {

bool Reading::valid(const QDateTime& now) const { return percent && reset && *reset > now; }

bool Reading::valid() const { return valid(QDateTime::currentDateTimeUtc()); }

}  // namespace kd
