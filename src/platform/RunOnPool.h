// Work handed to Qt's thread pool whose result comes back to an object of the main thread.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace kd::platform {

// Runs `work` on `pool` and hands its result to `done` on the main thread, unless
// `receiver` (an object of the main thread) has gone by then. The receiver is looked at
// only on the main thread, where it is deleted: a worker reading the pointer would race
// that deletion. `work` must touch nothing of the receiver.
template <class Work, class Done>
void runOnPool(QThreadPool& pool, QObject* receiver, Work work, Done done) {
  pool.start([receiver = QPointer<QObject>(receiver), work = std::move(work), done = std::move(done)]() mutable {
    auto result = work();
    // Posted to the application, which outlives the receiver.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [receiver = std::move(receiver), done = std::move(done), result = std::move(result)]() mutable {
          if (receiver) done(std::move(result));
        },
        Qt::QueuedConnection);
  });
}

// The same on Qt's global pool, for work that computes rather than waits.
template <class Work, class Done>
void runOnPool(QObject* receiver, Work work, Done done) {
  runOnPool(*QThreadPool::globalInstance(), receiver, std::move(work), std::move(done));
}

}  // namespace kd::platform
