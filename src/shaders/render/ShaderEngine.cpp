#include "shaders/render/ShaderEngine.h"

#include <QThread>

#include <atomic>
#include <condition_variable>

namespace kd {

ShaderEngine::ShaderEngine(int workers, QString materials)
    : workers_(std::max(1, workers)), materials_(std::move(materials)) {
  pool_.setMaxThreadCount(workers_);
}

ShaderEngine::~ShaderEngine() { pool_.waitForDone(); }

ShaderEngine& ShaderEngine::shared() {
  static ShaderEngine engine(QThread::idealThreadCount());
  return engine;
}

std::shared_ptr<const ShaderTexture> ShaderEngine::material(ShaderEffect effect) {
  const std::optional<MaterialTexture> texture = materialTexture(effect);
  if (!texture) return nullptr;
  const std::string key = std::string(texture->name) + "." + std::string(texture->extension);
  std::lock_guard lock(materialsMutex_);
  if (const auto found = loaded_.find(key); found != loaded_.end()) return found->second;
  const QImage picture(materials_ + "/" + QString::fromStdString(key));
  auto& slot = loaded_[key];
  if (!picture.isNull()) slot = ShaderTexture::upload(picture, std::max(picture.width(), picture.height()));
  return slot;
}

void ShaderEngine::start(std::function<void()> job) { pool_.start(std::move(job)); }

void ShaderEngine::forRowBands(int width, int height, const std::function<void(int, int)>& band) {
  // Bands of eight rows or more, a few per worker so that a slow band does not hold the
  // rest; and of enough pixels to be worth waking a worker for, so that a small frame is
  // drawn by one or two threads rather than handed to all of them.
  constexpr int kBandPixels = 8192;
  const int rows = std::max({8, height / (workers_ * 4), kBandPixels / std::max(1, width)});
  const int bands = (height + rows - 1) / rows;
  if (bands <= 1 || workers_ == 1) {
    if (height > 0) band(0, height);
    return;
  }
  struct Shared {
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
  };
  // Helpers that start after the last band was taken touch only this shared state, never
  // `band`, which may be gone by then.
  auto shared = std::make_shared<Shared>();
  const auto work = [shared, bands, rows, height](const std::function<void(int, int)>* f) {
    for (int i; (i = shared->next.fetch_add(1)) < bands;) {
      (*f)(i * rows, std::min(height, (i + 1) * rows));
      std::lock_guard lock(shared->mutex);
      if (++shared->done == bands) shared->finished.notify_all();
    }
  };
  for (int i = 1; i < std::min(workers_, bands); ++i) pool_.start([work, target = &band] { work(target); });
  work(&band);
  std::unique_lock lock(shared->mutex);
  shared->finished.wait(lock, [&] { return shared->done == bands; });
}

}  // namespace kd
