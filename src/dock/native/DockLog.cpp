/*
 * Holds the single definition of the logging category that DockLog.h declares.
 */
#include "dock/native/DockLog.h"

namespace kd {

Q_LOGGING_CATEGORY(dockLog, "kaleidrop.dock")

}  // namespace kd
