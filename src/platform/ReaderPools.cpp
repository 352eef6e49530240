#include "platform/ReaderPools.h"

#include <QThreadPool>

namespace kd::platform {

namespace {

struct ReaderPool : QThreadPool {
  explicit ReaderPool(int threads) { setMaxThreadCount(threads); }
};

Q_GLOBAL_STATIC_WITH_ARGS(ReaderPool, blockingReaderPool, (4))
Q_GLOBAL_STATIC_WITH_ARGS(ReaderPool, toolReadingPool, (2))

}  // namespace

QThreadPool& blockingReaders() { return *blockingReaderPool(); }

QThreadPool& toolReadings() { return *toolReadingPool(); }

}  // namespace kd::platform
