// Work handed to a thread pool whose result comes back to an owner on the main thread.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace kd::platform {

// Runs `work` on `pool` and hands its result to `done` on the main thread, if `stillThere()`
// says so there. The owner is looked at only on the main thread, where it is deleted: a
// worker looking at it would race that deletion. `work` must touch nothing of the owner.
template <class StillThere, class Work, class Done>
void runOnPoolWhile(QThreadPool& pool, StillThere stillThere, Work work, Done done) {
  pool.start([stillThere = std::move(stillThere), work = std::move(work), done = std::move(done)]() mutable {
    auto result = work();
    // Posted to the application, which outlives the owner.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [stillThere = std::move(stillThere), done = std::move(done), result = std::move(result)]() mutable {
          if (stillThere()) done(std::move(result));
        },
        Qt::QueuedConnection);
  });
}

// The same for `receiver`, an object of the main thread.
template <class Work, class Done>
void runOnPool(QThreadPool& pool, QObject* receiver, Work work, Done done) {
  runOnPoolWhile(
      pool, [receiver = QPointer<QObject>(receiver)] { return !receiver.isNull(); }, std::move(work), std::move(done));
}

// The same for an owner that is no QObject: it holds the token `life` watches.
template <class Work, class Done>
void runOnPool(QThreadPool& pool, std::weak_ptr<int> life, Work work, Done done) {
  runOnPoolWhile(
      pool, [life = std::move(life)] { return !life.expired(); }, std::move(work), std::move(done));
}

// The same on Qt's global pool, for work that computes rather than waits.
template <class Work, class Done>
void runOnPool(QObject* receiver, Work work, Done done) {
  runOnPool(*QThreadPool::globalInstance(), receiver, std::move(work), std::move(done));
}

}  // namespace kd::platform
