#include "shaders/render/ShaderBitmap.h"

#include "platform/MainThread.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace kd {
namespace {

// The largest frame drawn on the submitting thread: 128 × 128 pixels, well under a
// millisecond for the costliest finish.
constexpr int kDrawnHerePixels = 128 * 128;

}  // namespace

// One frame in flight: the worker fills `pixels` and marks it done.
struct ShaderBitmap::Job {
  std::vector<uchar> pixels;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

std::unique_ptr<ShaderBitmap> ShaderBitmap::make(std::shared_ptr<const IconShaderScene> scene, int side) {
  KD_ASSERT_MAIN_THREAD();
  if (!scene || side < 1) return nullptr;
  return std::unique_ptr<ShaderBitmap>(new ShaderBitmap(std::move(scene), side));
}

ShaderBitmap::ShaderBitmap(std::shared_ptr<const IconShaderScene> scene, int side)
    : scene_(std::move(scene)), side_(side), row_((side * 4 + 255) / 256 * 256) {}

// A frame still in flight keeps its own pixels and pictures alive.
ShaderBitmap::~ShaderBitmap() = default;

bool ShaderBitmap::submit(float time, QPointF pointer, std::array<float, 4> wake, std::vector<SnowStroke> strokes,
                          double canvasScale) {
  KD_ASSERT_MAIN_THREAD();
  if (pending_) return false;
  auto job = std::make_shared<Job>();
  job->pixels.resize(static_cast<std::size_t>(row_) * static_cast<std::size_t>(side_));
  auto frame = std::make_shared<FinishFrame>(scene_->frame(time, pointer, wake, std::move(strokes), canvasScale));
  ShaderEngine& engine = scene_->engine();
  const int side = side_, row = row_;
  auto render = [job, frame, &engine, side, row] {
    QImage target(job->pixels.data(), side, side, row, QImage::Format_ARGB32_Premultiplied);
    engine.forRowBands(side, side, [&](int first, int end) { renderFinishRows(target, *frame, first, end); });
    std::lock_guard lock(job->mutex);
    job->done = true;
    job->finished.notify_all();
  };
  // A Dock-sized frame takes less time to draw than handing it to a worker and waking one
  // costs, so it is drawn here; it is still taken with takeFrame, as a worker's would be.
  if (side * side <= kDrawnHerePixels) {
    render();
  } else {
    engine.start(std::move(render));
  }
  pending_ = std::move(job);
  discardPending_ = false;
  return true;
}

QImage ShaderBitmap::takeFrame(bool wait) {
  KD_ASSERT_MAIN_THREAD();
  if (!pending_) return {};
  {
    std::unique_lock lock(pending_->mutex);
    if (wait) pending_->finished.wait(lock, [&] { return pending_->done; });
    if (!pending_->done) return {};
  }
  const std::shared_ptr<Job> job = std::move(pending_);
  if (discardPending_) return {};
  QImage image(side_, side_, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < side_; ++y)
    std::memcpy(image.scanLine(y), job->pixels.data() + static_cast<std::size_t>(y) * row_,
                static_cast<std::size_t>(side_) * 4);
  const QSizeF points = scene_->pointSize();
  if (points.width() > 0) image.setDevicePixelRatio(side_ / points.width());
  return image;
}

void ShaderBitmap::discard() { discardPending_ = true; }

}  // namespace kd
