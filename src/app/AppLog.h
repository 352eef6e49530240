// The application shell's lines in the system log, under "kaleidrop.app"
// (QT_LOGGING_RULES="kaleidrop.app*=false" turns them off).
#pragma once

#include <QLoggingCategory>

namespace kd {

Q_DECLARE_LOGGING_CATEGORY(appLog)

}  // namespace kd
