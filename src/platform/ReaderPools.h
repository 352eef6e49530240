// Threads of our own for work that waits on something outside the program. A reading
// that hangs there holds one of these threads, never one of Qt's global pool (strip
// renders, closing native tiles), and never one of the other kind of reader.
//
// The program's assembly owns the pools and stops them before it destroys what their
// work uses; work that would wait long looks at `stopping()` and gives up.
#pragma once

#include <QThreadPool>

#include <chrono>
#include <stop_token>

namespace kd::platform {

class ReaderPools {
 public:
  ReaderPools();
  // Cancels as stop() does, then waits as long as the running work takes.
  ~ReaderPools();
  ReaderPools(const ReaderPools&) = delete;
  ReaderPools& operator=(const ReaderPools&) = delete;

  // Short blocking reads, each under a time-out of its own: accessibility walks, /proc
  // scans, Apple-event probes. At most four threads.
  QThreadPool& blockingReaders() { return blockingReaders_; }
  // Readings through another program's tool, which may take many seconds (the Codex app
  // server). At most two threads.
  QThreadPool& toolReadings() { return toolReadings_; }

  // Requested once the pools stop.
  std::stop_token stopping() const { return stopping_.get_token(); }

  // Drops the work that has not started, asks the running work to stop and waits for it
  // at most `grace`. Answers whether all of it ended. Called once nothing hands the pools
  // work any more.
  bool stop(std::chrono::milliseconds grace);

 private:
  // Requests the stop and drops the work that has not started.
  void cancel();

  QThreadPool blockingReaders_;
  QThreadPool toolReadings_;
  std::stop_source stopping_;
};

}  // namespace kd::platform
