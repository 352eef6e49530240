// A writer process for tests: holds a native tile the way the program does, so tests
// can kill it, run it under another environment, or compete with it for a target.
//
//   NativeTileProbe supported                     prints "supported 1" or "supported 0"
//   NativeTileProbe hold <tool> <pid> <frames>    opens a tile for <pid>, draws <frames>
//       frames, prints "ready <tool's pid>" and closes the tile at the end of its
//       standard input; when the open fails it prints "busy" or "failed" and exits 3.
#include "dock/native/NativeTile.h"

#include <QImage>
#include <QThreadPool>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The cleanup tool the tile started: our only child.
long toolPid() {
  std::ifstream children("/proc/self/task/" + std::to_string(::getpid()) + "/children");
  long pid = 0;
  children >> pid;
  return pid;
}

int hold(const char* tool, pid_t target, int frames) {
  bool busy = false;
  kd::KDNativeTile* tile = kd::KDNativeTileOpen(target, tool, busy);
  if (!tile) {
    std::printf("%s\n", busy ? "busy" : "failed");
    return 3;
  }
  QImage frame(64, 64, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::white);
  for (int i = 0; i < frames; ++i) {
    bool deferred = false;
    if (!kd::KDNativeTileDraw(tile, frame, 256, deferred)) std::printf("draw failed\n");
  }
  std::printf("ready %ld\n", toolPid());
  std::fflush(stdout);
  char byte = 0;
  while (::read(0, &byte, 1) > 0) {
  }
  kd::KDNativeTileClose(tile);
  QThreadPool::globalInstance()->waitForDone();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "supported") {
    std::printf("supported %d\n", kd::KDNativeTileSupported() ? 1 : 0);
    return 0;
  }
  if (mode == "hold" && argc == 5) return hold(argv[2], static_cast<pid_t>(std::atol(argv[3])), std::atoi(argv[4]));
  return 2;
}
