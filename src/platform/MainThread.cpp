/*
 * Takes the thread the application object lives in as the main thread.
 */
#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QThread>

namespace kd::platform {

bool onMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

}  // namespace kd::platform
