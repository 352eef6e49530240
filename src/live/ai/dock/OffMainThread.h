// Work handed to a thread pool whose result comes back to the main thread.
#pragma once

#include <QCoreApplication>
#include <QThreadPool>

#include <memory>

namespace kd {

// Runs `work` on `pool` and hands its result to `done` on the main thread, unless the
// owner of `life` has gone by then. `work` must touch nothing of that owner.
template <class Work, class Done>
void offMainThread(QThreadPool& pool, const std::weak_ptr<int>& life, Work work, Done done) {
  pool.start([life, work = std::move(work), done = std::move(done)]() mutable {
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
