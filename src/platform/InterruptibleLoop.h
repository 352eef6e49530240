// The event loop of a thread of the program's own (the Dock's notifications, the
// shortcuts' tap), run until the thread is asked to stop.
#pragma once

namespace kd::platform {

// Runs the calling thread's event loop until QThread::requestInterruption: in slices of
// a second, so that a stop is noticed even if its wake-up is lost.
void runEventLoopUntilInterrupted();

}  // namespace kd::platform
