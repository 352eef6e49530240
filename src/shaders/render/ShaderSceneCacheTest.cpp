#include "shaders/render/ShaderSceneCache.h"

#include "shaders/render/SampleIcon.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kd
