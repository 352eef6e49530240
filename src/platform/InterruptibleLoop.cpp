/*
 * Runs an event loop whose one-second timer checks the thread's interruption flag; a loop that
 * quits for another reason is entered again.
 */
#include "platform/InterruptibleLoop.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace kd::platform {

void runEventLoopUntilInterrupted() {
  QThread* self = QThread::currentThread();
  QEventLoop loop;
  QTimer slice;
  QObject::connect(&slice, &QTimer::timeout, &loop, [&loop, self] {
    if (self->isInterruptionRequested()) loop.quit();
  });
  slice.start(1000);
  while (!self->isInterruptionRequested()) loop.exec();
}

}  // namespace kd::platform
