// The Dock's private message service "com.apple.dock.server". On Linux the stand-in
// Dock serves it on the Unix-domain packet socket kaleidrop-system/com.apple.dock.server:
// a look-up is a connection, and one message is one packet carrying exactly the
// message's bytes, with its out-of-line memory beside it as a sealed memory file.
// The cleanup tool reaches the same service by the same name on its own.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace kd::platform {

// A send right to the Dock service.
using DockPort = int;
inline constexpr DockPort kNoDockPort = -1;

enum class DockSendResult { success, timedOut, interrupted, failed };

// Where the service's socket lives; throws std::runtime_error when the per-user
// temporary folder is not private.
std::string dockServicePath();

// Looks the service up; kNoDockPort when it is not running.
DockPort lookUpDockService();

// Sends one message, with `outOfLine` memory unless it is empty. A `timeoutMs` of 0
// never waits: a Dock that is not taking messages gives timedOut. A dead service or
// an invalid port gives failed.
DockSendResult sendDockMessage(DockPort port, std::span<const std::byte> message, std::span<const std::byte> outOfLine,
                               int timeoutMs);

// Gives the port up; kNoDockPort is ignored.
void releaseDockPort(DockPort port);

}  // namespace kd::platform
