// Writes a film and waits for it in a local event loop, for the tests and the benchmark,
// which have no interface to keep responsive. Rethrows the writer's error.
#pragma once

#include "sharing/film/CreationVideo.h"

#include <QEventLoop>

#include <utility>

namespace kd::sharing {

inline void writeCreationVideoAndWait(const std::string& path, QSizeF size, CreationFrame frame,
                                      CreationProgress progress, CreationCancellation cancel = {},
                                      int encoderThreads = 0) {
  QEventLoop loop;
  std::exception_ptr failure;
  bool done = false;
  writeCreationVideo(
      path, size, std::move(frame), std::move(progress), std::move(cancel),
      [&](std::exception_ptr error) {
        failure = std::move(error);
        done = true;
        loop.quit();
      },
      encoderThreads);
  if (!done) loop.exec();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace kd::sharing
