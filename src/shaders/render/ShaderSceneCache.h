// One scene per configured app, at most 32, rebuilt when the app's look changes: a
// cached scene is reused only while its cache keys match the app (IconShaderScene::
// matches). The least recently used scene makes room for a new one. Main thread only.
#pragma once

#include "shaders/render/IconShaderScene.h"

#include <QUuid>

#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace kd {

class ShaderSceneCache {
 public:
  static constexpr std::size_t kLimit = 32;
  // Builds a scene for the app; null when it cannot.
  using Build = std::function<std::shared_ptr<IconShaderScene>(const LocalApp&)>;

  explicit ShaderSceneCache(Build build) : build_(std::move(build)) {}

  // The app's scene: nothing without an active shader; the cached one while it matches;
  // else a new one, which replaces the cached one. A failed build gives nothing and
  // leaves the old entry in place, unused.
  std::shared_ptr<IconShaderScene> scene(const LocalApp& app);
  // Builds the scenes that scene() would build for `apps` side by side on `engine`'s
  // workers and keeps them, so that many apps' stills cost about one's time; returns when
  // all are built. The build must be callable from any thread.
  void prepare(const std::vector<LocalApp>& apps, ShaderEngine& engine);

 private:
  // The cached scene of `app` while it matches; else the end of the entries.
  std::list<std::pair<QUuid, std::shared_ptr<IconShaderScene>>>::iterator find(const LocalApp& app);
  // Keeps `built` as `app`'s scene, in place of any stale one.
  void keep(const LocalApp& app, std::shared_ptr<IconShaderScene> built);

  Build build_;
  std::list<std::pair<QUuid, std::shared_ptr<IconShaderScene>>> entries_;  // most recent first
};

}  // namespace kd
