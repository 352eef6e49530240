/*
 * Keeps a QObject's destruction on its own thread, where its queued calls run.
 */
#include "platform/Listeners.h"

#include <QThread>

namespace kd::platform {

void deleteContext(QObject* context) {
  if (context->thread() == QThread::currentThread()) {
    delete context;
  } else {
    context->deleteLater();
  }
}

}  // namespace kd::platform
