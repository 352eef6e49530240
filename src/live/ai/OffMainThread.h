// Work handed to the thread pool whose result comes back to the main thread.
#pragma once

#include <QCoreApplication>
#include <QThreadPool>

#include <memory>

namespace kd {

// Runs `work` on the thread pool and hands its result to `done` on the main thread,
// unless the owner of `life` has gone by then. `work` must touch nothing of that owner.
template <class Work, class Done>
void offMainThread(const std::weak_ptr<int>& life, Work work, Done done) {
  QThreadPool::globalInstance()->start([life, work = std::move(work), done = std::move(done)]() mutable {
    auto result = work();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [life, done = std::move(done), result = std::move(result)]() mutable {
          if (life.lock()) done(std::move(result));
        },
        Qt::QueuedConnection);
  });
}

}  // namespace kd
