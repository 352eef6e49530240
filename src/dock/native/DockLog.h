// The dock room's lines in the system log, under "kaleidrop.dock"
// (QT_LOGGING_RULES="kaleidrop.dock*=false" turns them off).
#pragma once

#include <QLoggingCategory>

namespace kd {

Q_DECLARE_LOGGING_CATEGORY(dockLog)

}  // namespace kd
