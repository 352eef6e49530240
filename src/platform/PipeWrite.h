// Writing to a pipe whose reader may be gone.
#pragma once

#include <string_view>

namespace kd::platform {

// Writes `bytes` whole to the pipe `fd`; returns 0, or the errno of the failed write
// (EPIPE when nobody reads any more). Linux has no per-descriptor switch for SIGPIPE, so
// SIGPIPE is blocked in this thread for the write and the one it raised is taken back:
// a gone reader shows as a failed write instead of ending the program. Ignoring SIGPIPE
// process-wide would also hand the ignored signal to every program we start.
int writeToPipe(int fd, std::string_view bytes);

}  // namespace kd::platform
