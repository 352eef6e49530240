#include "platform/ReaderPools.h"

#include <QDeadlineTimer>

namespace kd::platform {

ReaderPools::ReaderPools() {
  blockingReaders_.setMaxThreadCount(4);
  toolReadings_.setMaxThreadCount(2);
}

ReaderPools::~ReaderPools() {
  // The pools' own destructors then wait for the work that runs.
  cancel();
}

void ReaderPools::cancel() {
  // Dropped first, so that no waiting work takes the thread of one that stopped.
  blockingReaders_.clear();
  toolReadings_.clear();
  stopping_.request_stop();
}

bool ReaderPools::stop(std::chrono::milliseconds grace) {
  cancel();
  const QDeadlineTimer deadline(grace);
  bool ended = true;
  for (QThreadPool* pool : {&blockingReaders_, &toolReadings_}) {
    ended = pool->waitForDone(static_cast<int>(deadline.remainingTime())) && ended;
  }
  return ended;
}

}  // namespace kd::platform
