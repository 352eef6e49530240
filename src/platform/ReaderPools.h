// Threads of our own for work that waits on something outside the program. A reading
// that hangs there holds one of these threads, never one of Qt's global pool (strip
// renders, closing native tiles), and never one of the other kind of reader.
#pragma once

class QThreadPool;

namespace kd::platform {

// Short blocking reads, each under a time-out of its own: accessibility walks, /proc
// scans, Apple-event probes. At most four threads.
QThreadPool& blockingReaders();

// Readings through another program's tool, which may take many seconds (the Codex app
// server). At most two threads.
QThreadPool& toolReadings();

}  // namespace kd::platform
