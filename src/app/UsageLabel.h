// The usage line of an AI profile in the menu-bar menu.
#pragma once

#include "app/ShellModel.h"

#include <QDateTime>

#include <string>

namespace kd {

// "Connect account…" while the profile needs a sign-in (whatever its reading);
// otherwise, for a reading valid at `now`, its percentage as the profile's style shows
// it, rounded half away from zero, followed by "% left" or "% used"; otherwise (or for
// a percentage that is not a finite number) "Usage unavailable".
std::string usageLabel(const LiveProfile& profile, const ShellModel& model, const QDateTime& now);

}  // namespace kd
