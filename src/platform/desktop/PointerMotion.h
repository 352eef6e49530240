// Whether the pointer moved, from the X server's raw motion events. Asking the X server
// where the pointer is means a round trip on every overlay pass; with this, a reading is
// kept until the pointer moves, so a desktop at rest costs no trips at all.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace kd::platform {

class PointerMotion {
 public:
  // Listens on a connection of its own to the X display Qt uses ($DISPLAY); without one,
  // or without XInput 2, `listening()` is false.
  PointerMotion();
  ~PointerMotion();
  PointerMotion(const PointerMotion&) = delete;
  PointerMotion& operator=(const PointerMotion&) = delete;

  bool listening() const { return connection_ != nullptr; }
  // A count that grows whenever a pointing device moves the pointer.
  std::uint64_t moves() const { return moves_; }

 private:
  struct Connection;
  void listen();

  std::unique_ptr<Connection> connection_;
  std::atomic<std::uint64_t> moves_ = 0;
  std::thread thread_;
};

}  // namespace kd::platform
