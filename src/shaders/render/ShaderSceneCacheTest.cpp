#include "shaders/render/ShaderSceneCache.h"

#include "shaders/render/SampleIcon.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kd {
namespace {

LocalApp app(int n) {
  LocalApp a;
  a.id = QUuid(static_cast<uint>(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  a.style.iconShader = IconShader{ShaderEffect::chrome, 1, ShaderMotion::automatic};
  return a;
}

TEST(ShaderSceneCache, ReusesASceneWhileItsKeysHold) {
  ShaderEngine engine(1, QStringLiteral(":/absent"));
  const QImage icon = testing::sampleIcon(16);
  int builds = 0;
  bool failing = false;
  ShaderSceneCache cache([&](const LocalApp& a) -> std::shared_ptr<IconShaderScene> {
    ++builds;
    if (failing) return nullptr;
    return IconShaderScene::make(engine, {a, icon, {}, {}}, 0, 8, 16);
  });

  LocalApp first = app(1);
  const auto scene = cache.scene(first);
  ASSERT_TRUE(scene);
  EXPECT_EQ(cache.scene(first), scene);
  EXPECT_EQ(builds, 1);

  first.safariCompass = SafariCompass{};
  const auto rebuilt = cache.scene(first);
  ASSERT_TRUE(rebuilt);
  EXPECT_NE(rebuilt, scene);
  EXPECT_EQ(cache.scene(first), rebuilt);

  // A failed rebuild gives nothing; the stale entry is never handed out.
  failing = true;
  first.finderFace = FinderFace{};
  EXPECT_FALSE(cache.scene(first));
  EXPECT_FALSE(cache.scene(first));
  failing = false;

  LocalApp plain = app(2);
  plain.style.iconShader.reset();
  EXPECT_FALSE(cache.scene(plain));

  // Past 32 apps the least recently used scene is rebuilt on its next request.
  const LocalApp kept = app(3);
  const auto keptScene = cache.scene(kept);
  for (int n = 10; n < 10 + static_cast<int>(ShaderSceneCache::kLimit); ++n) {
    cache.scene(app(n));
    cache.scene(kept);
  }
  EXPECT_EQ(cache.scene(kept), keptScene);
  const int before = builds;
  cache.scene(app(10));
  EXPECT_EQ(builds, before + 1);
}

// Start-up asks for every app's still at once: the missing scenes are built on the
// engine's workers side by side, and then handed out as if scene() had built them.
TEST(ShaderSceneCache, PrepareBuildsTheMissingScenesSideBySide) {
  ShaderEngine engine(2, QStringLiteral(":/absent"));
  const QImage icon = testing::sampleIcon(16);
  std::mutex mutex;
  std::condition_variable changed;
  int building = 0, mostAtOnce = 0, builds = 0, onMainThread = 0;
  ShaderSceneCache cache([&](const LocalApp& a) -> std::shared_ptr<IconShaderScene> {
    {
      std::unique_lock lock(mutex);
      ++builds;
      mostAtOnce = std::max(mostAtOnce, ++building);
      changed.notify_all();
      if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        ++onMainThread;
      } else {
        // Waits a while for a second build to start beside this one.
        changed.wait_for(lock, std::chrono::seconds(5), [&] { return building > 1; });
      }
    }
    auto scene = IconShaderScene::make(engine, {a, icon, {}, {}}, 0, 8, 16);
    const std::lock_guard lock(mutex);
    --building;
    return scene;
  });

  const LocalApp cached = app(1);
  ASSERT_TRUE(cache.scene(cached));
  LocalApp plain = app(4);
  plain.style.iconShader.reset();
  cache.prepare({cached, app(2), app(3), plain}, engine);
  EXPECT_EQ(builds, 1 + 2) << "the cached scene and the app without a shader are not built";
  EXPECT_EQ(mostAtOnce, 2);
  EXPECT_EQ(onMainThread, 1) << "the first scene alone, asked for directly";
  ASSERT_TRUE(cache.scene(app(2)));
  ASSERT_TRUE(cache.scene(app(3)));
  EXPECT_EQ(builds, 3) << "prepared scenes are handed out unbuilt";
}

}  // namespace
}  // namespace kd
