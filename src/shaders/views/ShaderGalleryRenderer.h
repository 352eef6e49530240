// The worker the picker's thumbnail renderers are built on: one job at a time, off the
// main thread, in the order the jobs arrive.
#pragma once

#include <QThreadPool>

#include <functional>

namespace kd {

class ShaderGalleryRenderer {
 public:
  ShaderGalleryRenderer();
  ~ShaderGalleryRenderer();
  ShaderGalleryRenderer(const ShaderGalleryRenderer&) = delete;
  ShaderGalleryRenderer& operator=(const ShaderGalleryRenderer&) = delete;

  // The process's worker, made on first use.
  static ShaderGalleryRenderer& shared();

  // Runs `job` on the worker after the jobs before it.
  void run(std::function<void()> job);
  // Waits until every job handed in so far has run.
  void waitForIdle();

 private:
  QThreadPool pool_;
};

}  // namespace kd
