#include "shaders/render/ShaderEngine.h"

#include <gtest/gtest.h>

#include <QThread>

#include <mutex>
#include <set>
#include <vector>

namespace kd {
namespace {

// Bands cover every row once, and a frame too small to be worth waking a worker for is
// drawn on the calling thread alone.
TEST(ShaderEngine, RowBandsCoverEveryRowAndSmallFramesStayOnTheCallingThread) {
  const struct {
    int width, height;
    bool callerAlone;
  } cases[] = {{62, 62, true}, {91, 91, true}, {1, 1, true}, {512, 512, false}, {2000, 8, true}};
  ShaderEngine engine(4, QStringLiteral(":/absent"));
  for (const auto& c : cases) {
    std::mutex mutex;
    std::vector<int> rows(static_cast<std::size_t>(c.height));
    std::set<QThread*> threads;
    engine.forRowBands(c.width, c.height, [&](int first, int end) {
      std::lock_guard lock(mutex);
      threads.insert(QThread::currentThread());
      for (int y = first; y < end; ++y) ++rows[static_cast<std::size_t>(y)];
    });
    EXPECT_EQ(rows, std::vector<int>(rows.size(), 1)) << c.width << "×" << c.height;
    if (c.callerAlone) {
      EXPECT_EQ(threads, std::set<QThread*>{QThread::currentThread()}) << c.width << "×" << c.height;
    }
  }
}

}  // namespace
}  // namespace kd
