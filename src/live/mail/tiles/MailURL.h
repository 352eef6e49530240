// Where the Mail application lives.
#pragma once

#include "platform/SystemPlaces.h"

#include <QUrl>

namespace kd {

// The file URL of "/System/Applications/Mail.app" under the system's root.
QUrl mailURL(const platform::SystemPlaces& places);

}  // namespace kd
