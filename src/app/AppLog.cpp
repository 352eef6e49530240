#include "app/AppLog.h"

namespace kd {

Q_LOGGING_CATEGORY(appLog, "kaleidrop.app")

}  // namespace kd
