#include "shaders/render/ShaderSceneCache.h"

#include "platform/MainThread.h"

#include <algorithm>

namespace kd {

std::shared_ptr<IconShaderScene> ShaderSceneCache::scene(const LocalApp& app) {
  KD_ASSERT_MAIN_THREAD();
  if (!app.activeShader()) return nullptr;
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == app.id; });
  if (found != entries_.end() && found->second->matches(app)) {
    entries_.splice(entries_.begin(), entries_, found);
    return found->second;
  }
  std::shared_ptr<IconShaderScene> built = build_(app);
  if (!built) return nullptr;
  if (found != entries_.end()) entries_.erase(found);
  entries_.emplace_front(app.id, built);
  if (entries_.size() > kLimit) entries_.pop_back();
  return built;
}

}  // namespace kd
