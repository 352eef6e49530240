/*
 * Looks scenes up in a list ordered by last use and builds those that are absent or stale. A
 * single request builds on the calling thread; a batch spreads its builds over the engine's
 * workers while the calling thread waits. The workers never touch the list, so it needs no lock.
 */
#include "shaders/render/ShaderSceneCache.h"

#include "platform/MainThread.h"

#include <algorithm>
#include <latch>

namespace kd {

std::shared_ptr<IconShaderScene> ShaderSceneCache::scene(const LocalApp& app) {
  KD_ASSERT_MAIN_THREAD();
  if (!app.activeShader()) return nullptr;
  if (const auto found = find(app); found != entries_.end()) {
    entries_.splice(entries_.begin(), entries_, found);
    return found->second;
  }
  std::shared_ptr<IconShaderScene> built = build_(app);
  keep(app, built);
  return built;
}

void ShaderSceneCache::prepare(const std::vector<LocalApp>& apps, ShaderEngine& engine) {
  KD_ASSERT_MAIN_THREAD();
  std::vector<const LocalApp*> missing;
  for (const LocalApp& app : apps) {
    if (app.activeShader() && find(app) == entries_.end()) missing.push_back(&app);
  }
  // A lone missing scene gains nothing from a worker, so it is left for scene() to build on
  // request.
  if (missing.size() < 2) return;
  std::vector<std::shared_ptr<IconShaderScene>> built(missing.size());
  std::latch done(static_cast<std::ptrdiff_t>(missing.size()));
  for (std::size_t i = 0; i < missing.size(); ++i) {
    // The job borrows locals by reference, which holds only because done.wait() keeps them alive;
    // each job writes its own slot.
    engine.start([this, &built, &done, &missing, i] {
      built[i] = build_(*missing[i]);
      done.count_down();
    });
  }
  done.wait();
  for (std::size_t i = 0; i < missing.size(); ++i) keep(*missing[i], std::move(built[i]));
}

std::list<std::pair<QUuid, std::shared_ptr<IconShaderScene>>>::iterator ShaderSceneCache::find(const LocalApp& app) {
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == app.id; });
  return found != entries_.end() && found->second->matches(app) ? found : entries_.end();
}

void ShaderSceneCache::keep(const LocalApp& app, std::shared_ptr<IconShaderScene> built) {
  if (!built) return;
  // Erasing first means that replacing a stale scene in a full list evicts no other app's.
  std::erase_if(entries_, [&](const auto& e) { return e.first == app.id; });
  entries_.emplace_front(app.id, std::move(built));
  if (entries_.size() > kLimit) entries_.pop_back();
}

}  // namespace kd
