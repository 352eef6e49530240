// The stand-in Dock for tests: serves the Dock's message socket, records every message
// with the memory it carried, and accepts only peers of one user (checked with
// SO_PEERCRED). It can stop reading, so that senders' buffers fill and their sends
// time out, as with a Dock that is busy.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kd::testing {

struct DockMessage {
  std::vector<std::byte> bytes;
  std::vector<std::byte> outOfLine;  // the contents of the memory file that came with it
  bool sealed = false;               // that file could no longer be written, shrunk or grown

  // The little-endian 32-bit field at `offset`.
  std::uint32_t field(std::size_t offset) const;
  std::uint32_t id() const { return field(20); }
};

class StandInDock {
 public:
  struct State {
    std::vector<DockMessage> messages;
    int openConnections = 0;
    int refusedPeers = 0;

    // How many messages with message id `id` arrived.
    std::size_t count(std::uint32_t id) const;
  };

  // Serves `socketPath`, made with mode 0600, for peers running as `allowedUser`.
  explicit StandInDock(std::string socketPath, uid_t allowedUser = ::getuid());
  // Stops serving, closes every connection and removes the socket.
  ~StandInDock();

  void setReading(bool reading);
  // Returns once every message sent before the call has been recorded. Needs a reading
  // Dock.
  void drain();
  State state() const;
  // Waits until `done` holds for the state, for at most `timeout`.
  bool waitFor(const std::function<bool(const State&)>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  void serve();
  void accept();
  // Reads one message from `connection`; false once it is closed.
  bool receive(int connection);

  std::string path_;
  uid_t allowedUser_;
  int listener_ = -1;
  int wake_ = -1;
  std::vector<int> connections_;  // serving thread only
  int drainsRequested_ = 0;       // serving thread only
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  State state_;
  bool reading_ = true;
  bool stopping_ = false;
  int drains_ = 0;
  std::thread thread_;
};

}  // namespace kd::testing
