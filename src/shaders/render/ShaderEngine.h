// The process's shader workers and the finishes' material pictures: one pool whose
// threads render frames in row bands, and the four materials ("Veneer", "RockFace",
// "Meadow", "Hide"), each decoded at most once on first request.
#pragma once

#include "shaders/ShaderEffect.h"
#include "shaders/render/ShaderTexture.h"

#include <QThreadPool>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kd {

class ShaderEngine {
 public:
  // `workers` threads render; `materials` is the folder of the material pictures.
  explicit ShaderEngine(int workers, QString materials = QStringLiteral(":/shaders"));
  ~ShaderEngine();
  ShaderEngine(const ShaderEngine&) = delete;
  ShaderEngine& operator=(const ShaderEngine&) = delete;

  // The process's engine, one worker per core, made on first use (from any thread).
  static ShaderEngine& shared();

  int workers() const { return workers_; }
  // The material bound for `effect`; nothing for a finish without one or a picture that
  // failed to load (which stays failed for the engine's life).
  std::shared_ptr<const ShaderTexture> material(ShaderEffect effect);

  // Runs `job` on a worker and returns at once.
  void start(std::function<void()> job);
  // Calls `band(first, end)` over row bands covering 0…height of rows `width` pixels
  // long, on the calling thread and on idle workers, and returns when every band is done.
  // Results must not depend on how bands are shared out.
  void forRowBands(int width, int height, const std::function<void(int first, int end)>& band);

 private:
  int workers_;
  QString materials_;
  QThreadPool pool_;
  std::mutex materialsMutex_;
  std::map<std::string, std::shared_ptr<const ShaderTexture>> loaded_;  // null: failed
};

}  // namespace kd
