// A FIFO planted where a file belongs. A reader that opens it carelessly waits for a
// writer for ever; after a generous bound the fixture opens the writing end itself, so
// such a reader fails its test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kd::testing {

class PlantedFifo {
 public:
  explicit PlantedFifo(std::string path) : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0600) != 0) ADD_FAILURE() << "cannot make a FIFO at " << path_;
    watchdog_ = std::thread([this] { watch(); });
  }
  ~PlantedFifo() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
  }
  PlantedFifo(const PlantedFifo&) = delete;
  PlantedFifo& operator=(const PlantedFifo&) = delete;

  // True when a reader was still waiting on the FIFO past the bound.
  bool blockedAReader() const { return blocked_; }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::seconds(5), [this] { return stopping_; })) return;
    // Opening the writing end without blocking succeeds only while a reader has the FIFO
    // open; closing it again ends that reader's wait with an empty file.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping_; })) {
      if (const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
        blocked_ = true;
        ::close(fd);
      }
    }
  }

  std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<bool> blocked_ = false;
  std::thread watchdog_;
};

}  // namespace kd::testing
