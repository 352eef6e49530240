/*
 * Exercises icon shader scenes, the bitmap that hands out their frames, and the engine that loads
 * materials. Scene cases build a scene from an app and a 64-pixel picture, then compare its still
 * or frames with a snapshot at a known time or with a scene made another way. Texture, material
 * and kept-value checks compare pointers, so they prove sharing and not merely equal content.
 * Scenes draw through the engine they were made with, so each engine here is declared before its
 * scenes and outlives them.
 */
#include "shaders/render/IconShaderScene.h"

#include "artwork/compositor/TestPixels.h"
#include "shaders/render/SampleIcon.h"
#include "shaders/render/ShaderBitmap.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <functional>
#include <utility>

namespace kd {
namespace {

// Small sides keep the sanitized build quick; the contracts do not depend on size.
constexpr int kSide = 64;

// The id and the strength of 1 are the same on each call, so scenes from two calls differ only in
// effect, motion and what the test then changes.
LocalApp appWith(ShaderEffect effect, ShaderMotion motion = ShaderMotion::automatic) {
  LocalApp app;
  app.id = QUuid::fromString(QStringLiteral("{7d3c2f7e-6a55-4c2b-9d8e-6f4f0e2c1a10}"));
  app.style.iconShader = IconShader{effect, 1, motion};
  return app;
}

class IconShaderSceneTest : public ::testing::Test {
 protected:
  std::shared_ptr<IconShaderScene> scene(const LocalApp& app, const QImage& input = testing::sampleIcon(kSide)) {
    return IconShaderScene::make(engine, {app, input, std::nullopt, {}}, 5.0, kSide, kSide);
  }

  // Three workers and a path without materials. As a fixture member it is destroyed after the test
  // body's local scenes.
  ShaderEngine engine{3, QStringLiteral(":/absent")};
};

TEST_F(IconShaderSceneTest, FailsWithoutAShaderOrAPicture) {
  // A default app names no effect, so a good picture is not enough; the next check has an effect
  // but a null picture. Either one missing gives a null scene.
  LocalApp plain;
  EXPECT_FALSE(scene(plain));
  EXPECT_FALSE(scene(appWith(ShaderEffect::chrome), QImage()));
  const auto made = scene(appWith(ShaderEffect::chrome));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->epoch(), 5.0);
  EXPECT_EQ(made->still().size(), QSize(kSide, kSide));
}

TEST_F(IconShaderSceneTest, StillsRestAtTimeZeroButStillWaterAt043) {
  const auto water = scene(appWith(ShaderEffect::water, ShaderMotion::still));
  ASSERT_TRUE(water);
  EXPECT_EQ(water->still(), water->snapshot(kSide, 0.43f));
  // Without this, the check above would also pass if time had no effect on water.
  EXPECT_NE(water->still(), water->snapshot(kSide, 0));
  // The same effect with automatic motion rests at 0, so the resting time depends on motion as
  // well as effect.
  const auto moving = scene(appWith(ShaderEffect::water));
  EXPECT_EQ(moving->still(), moving->snapshot(kSide, 0));

  // Preview stills make room for what overflows the icon.
  struct Case {
    ShaderEffect effect;
    int side;
  };
  // For an icon side of 100, fire needs a canvas of 146 and snow 140, while gold stays at 100.
  for (const Case c : {Case{ShaderEffect::fire, 146}, {ShaderEffect::snow, 140}, {ShaderEffect::gold, 100}}) {
    const auto preview = IconShaderScene::preview(*moving, c.effect, testing::sampleIcon(kSide), 100, 6.0);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->still().width(), c.side);
    EXPECT_EQ(preview->settings(), (IconShader{c.effect, 1, ShaderMotion::always}));
    // The same pointer: a preview borrows the running scene's picture, even though that scene has
    // another effect.
    EXPECT_EQ(preview->texture(), moving->texture());
  }
  const auto waterPreview = IconShaderScene::preview(*moving, ShaderEffect::water, testing::sampleIcon(kSide), 32, 6);
  EXPECT_EQ(waterPreview->still(), waterPreview->snapshot(32, 0.43f));
}

// A slider's step on the running scene: new settings of its effect draw its frames and its
// still as a scene made with them does; another effect, a canvas of another scale or a
// scene without its pictures keeps the settings it has.
TEST_F(IconShaderSceneTest, TakesNewSettingsOfItsOwnEffect) {
  const auto chrome = scene(appWith(ShaderEffect::chrome));
  ASSERT_TRUE(chrome);
  IconShader softer{ShaderEffect::chrome, 0.4, ShaderMotion::always};
  chrome->replaceSettings(softer);
  EXPECT_EQ(chrome->settings(), softer);
  LocalApp softerApp = appWith(ShaderEffect::chrome);
  softerApp.style.iconShader = softer;
  const auto made = scene(softerApp);
  EXPECT_EQ(chrome->still(), made->still());
  // The still and a live frame are checked separately, because either could keep the old settings
  // while the other follows the new ones.
  EXPECT_EQ(chrome->snapshot(kSide, 1.5f), made->snapshot(kSide, 1.5f));

  const QImage still = chrome->still();
  // Strength and motion equal those of `softer`, so the effect alone causes the refusal.
  chrome->replaceSettings({ShaderEffect::glass, 0.4, ShaderMotion::always});
  EXPECT_EQ(chrome->settings(), softer);
  EXPECT_EQ(chrome->still(), still);
  const auto fire = scene(appWith(ShaderEffect::fire));
  fire->replaceSettings({ShaderEffect::fire, 0, ShaderMotion::automatic});
  EXPECT_EQ(fire->settings().strength, 1) << "a fire of no strength draws on the icon's own canvas";
  const auto stillOnly = chrome->stillOnly();
  stillOnly->replaceSettings({ShaderEffect::chrome, 0.9, ShaderMotion::always});
  EXPECT_EQ(stillOnly->settings(), softer);
  EXPECT_EQ(stillOnly->still(), still);
}

TEST_F(IconShaderSceneTest, BitmapKeepsOneFrameInFlight) {
  const auto made = scene(appWith(ShaderEffect::crt));
  ASSERT_TRUE(made);
  const auto bitmap = ShaderBitmap::make(made, kSide);
  ASSERT_TRUE(bitmap);
  // 64 × 64 is 4096 pixels, below the 16384 drawn on the submitting thread, so the pixels are
  // complete when submit returns. The frame still counts as pending until takeFrame collects it.
  EXPECT_TRUE(bitmap->submit(0.25f, {}));
  EXPECT_TRUE(bitmap->isPending());
  // A refused submit leaves the first frame alone, which is why the frame taken next is the one
  // for 0.25 and not 0.5.
  EXPECT_FALSE(bitmap->submit(0.5f, {}));
  const QImage frame = bitmap->takeFrame(true);
  EXPECT_EQ(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied), made->snapshot(kSide, 0.25f));
  EXPECT_FALSE(bitmap->isPending());
  // With nothing pending, takeFrame returns a null image at once, even when asked to wait.
  EXPECT_TRUE(bitmap->takeFrame(true).isNull());

  EXPECT_TRUE(bitmap->submit(0.5f, {}));
  // Discarding only sets a flag. The frame stays pending until takeFrame drops it, and the next
  // submit clears the flag so that its own frame is delivered.
  bitmap->discard();
  EXPECT_TRUE(bitmap->takeFrame(true).isNull());
  EXPECT_FALSE(bitmap->isPending());
  EXPECT_TRUE(bitmap->submit(0.75f, {}));
  EXPECT_FALSE(bitmap->takeFrame(true).isNull());

  // Rows are padded to a multiple of 256 bytes: 100 pixels take 400 bytes and round up to 512,
  // while 64 pixels take exactly 256 and gain no padding.
  EXPECT_EQ(ShaderBitmap::make(made, 100)->row(), 512);
  EXPECT_EQ(ShaderBitmap::make(made, 64)->row(), 256);
  EXPECT_FALSE(ShaderBitmap::make(made, 0));
}

TEST_F(IconShaderSceneTest, SecondPictureByFinish) {
  const QImage other = testing::filledImage(kSide, kSide, 0xff208040);
  const auto wood = scene(appWith(ShaderEffect::wood));
  ASSERT_TRUE(wood);
  // Wood has a second picture of its own, 128 wide whatever the icon's side, so replacing the
  // input must leave this pointer unchanged.
  const auto grain = wood->reverse();
  EXPECT_EQ(grain->width(), 128);
  wood->replaceInput(other);
  EXPECT_EQ(wood->reverse(), grain);
  EXPECT_NE(wood->texture(), grain);

  const auto chrome = scene(appWith(ShaderEffect::chrome));
  // Chrome has no second picture: reverse() gives the input's texture itself and must follow it
  // whenever the input is replaced.
  EXPECT_EQ(chrome->reverse(), chrome->texture());
  const auto before = chrome->texture();
  chrome->replaceInput(other);
  EXPECT_NE(chrome->texture(), before);
  EXPECT_EQ(chrome->reverse(), chrome->texture());
  EXPECT_EQ(chrome->texture()->width(), kSide);
  chrome->replaceInput(QImage());
  EXPECT_EQ(chrome->reverse(), chrome->texture());

  EXPECT_EQ(scene(appWith(ShaderEffect::fire))->reverse()->width(), 192);

  // Lenticular shows the starting artwork only when the app's artwork was edited.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // PNG is lossless, so the fill colour can be looked for exactly after decoding.
  other.save(&buffer, "PNG");
  LocalApp lenticular = appWith(ShaderEffect::lenticular);
  const auto unedited =
      IconShaderScene::make(engine, {lenticular, testing::sampleIcon(kSide), {}, png}, 0, kSide, kSide);
  EXPECT_EQ(unedited->reverse(), unedited->texture());
  // Even a default face counts as an edit; its presence is what brings in the starting artwork.
  lenticular.finderFace = FinderFace{};
  const auto edited = IconShaderScene::make(engine, {lenticular, testing::sampleIcon(kSide), {}, png}, 0, kSide, kSide);
  EXPECT_NE(edited->reverse(), edited->texture());
  // The sample's square starts at 24 / 256 × 64 = 6 across and 10 down, so it is transparent at
  // (3, 3) and this colour can only come from the PNG.
  EXPECT_EQ(testing::argbAt(edited->reverse()->level(0), 3, 3), 0xff208040u);
}

// The program's cache of stills keeps scenes without their pictures: the same still and
// keys, nothing to draw with.
TEST_F(IconShaderSceneTest, ReusedOnlyWhileEveryCacheKeyHolds) {
  const LocalApp app = appWith(ShaderEffect::gold);
  const auto full = scene(app);
  ASSERT_TRUE(full);
  const auto stillOnly = full->stillOnly();
  // Equal cache keys mean that both scenes share one set of pixels, not two equal copies.
  EXPECT_EQ(stillOnly->still().cacheKey(), full->still().cacheKey());
  EXPECT_FALSE(stillOnly->texture());
  EXPECT_FALSE(stillOnly->reverse());
  QImage target(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  EXPECT_FALSE(stillOnly->draw(target, 0));
  EXPECT_TRUE(stillOnly->snapshot(kSide, 0).isNull());
  // A new input does not turn a still-only scene back into one that can draw.
  stillOnly->replaceInput(testing::sampleIcon(kSide));
  EXPECT_FALSE(stillOnly->texture());
  for (const auto& made : {full, stillOnly}) {
    EXPECT_TRUE(made->matches(app));
    struct Case {
      const char* name;
      std::function<void(LocalApp&)> change;
    };
    // Each change touches one key. All but the first merely set an option that was empty, so
    // presence alone must break the match.
    const Case cases[] = {
        {"style", [](LocalApp& a) { a.style.iconShader->strength = 0.5; }},
        {"Mail envelope", [](LocalApp& a) { a.mailActivity = MailOptions{}; }},
        {"Messages", [](LocalApp& a) { a.messages = MessagesOptions{}; }},
        {"Finder face", [](LocalApp& a) { a.finderFace = FinderFace{}; }},
        {"Safari compass", [](LocalApp& a) { a.safariCompass = SafariCompass{}; }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // A new copy for each case keeps one change from hiding whether the next is noticed.
      LocalApp changed = app;
      c.change(changed);
      EXPECT_FALSE(made->matches(changed));
    }
  }
}

// A scene keeps values worked out for the sizes, scales and input it last drew; after
// any of them changes it must draw what a scene made afresh draws.
TEST_F(IconShaderSceneTest, KeptValuesFollowSizeScaleAndInput) {
  ShaderEngine withMaterials{2};
  const QImage other = testing::sampleIcon(kSide).mirrored(true, false);
  const auto frame = [](const IconShaderScene& s, int side, double scale) {
    // The pixels start uninitialised, so two targets compare equal only if draw writes every one
    // of them.
    QImage target(side, side, QImage::Format_ARGB32_Premultiplied);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(s.draw(target, 0.7f, {0.2, 0.1}, kNoWake, {}, scale));
    return target;
  };
  for (ShaderEffect effect : {ShaderEffect::neon, ShaderEffect::wood, ShaderEffect::snow}) {
    SCOPED_TRACE(static_cast<int>(effect));
    // With the bundled materials, so that the input is not also the material.
    const auto fresh = [&] {
      return IconShaderScene::make(withMaterials, {appWith(effect), testing::sampleIcon(kSide), {}, {}}, 0, kSide,
                                   kSide);
    };
    const auto kept = fresh();
    ASSERT_TRUE(kept);
    // More sizes and scales in turn than a scene keeps values for.
    for (const auto& [side, scale] : {std::pair{48, 1.0}, {64, 1.0}, {48, 1.4}, {80, 1.0}, {48, 1.0}}) {
      SCOPED_TRACE(side);
      // Side 48 returns at scale 1.4 and again at 1.0, so values looked up by side alone would be
      // wrong here. The reference scene is new each time and has nothing kept.
      EXPECT_EQ(frame(*kept, side, scale), frame(*fresh(), side, scale));
    }
    kept->replaceInput(other);
    // This scene gets the new input before it draws anything. The kept one last drew 48 at scale
    // 1, so only the input differs from its kept values.
    const auto replacedFirst = fresh();
    replacedFirst->replaceInput(other);
    EXPECT_EQ(frame(*kept, 48, 1), frame(*replacedFirst, 48, 1));
  }
}

// Two sizes drawn in turn share the kept values; a size no longer drawn lets its values go.
TEST_F(IconShaderSceneTest, KeptValuesOfASizeNoLongerDrawnAreLetGo) {
  const auto kept = scene(appWith(ShaderEffect::glass));
  ASSERT_TRUE(kept);
  const FinishFrame frame = kept->frame(0.5f, {}, kNoWake, {}, 1);
  FinishFieldsCache& cache = *frame.fields;
  std::shared_ptr<const FinishFields> large = cache.fieldsFor(frame, 48, 48);
  const std::shared_ptr<const FinishFields> small = cache.fieldsFor(frame, 32, 32);
  // Taking turns matters: a cache holding just the latest size would rebuild on every call and
  // return new pointers.
  for (int turn = 0; turn < 3; ++turn) {
    EXPECT_EQ(cache.fieldsFor(frame, 48, 48), large);
    EXPECT_EQ(cache.fieldsFor(frame, 32, 32), small);
  }
  // The exchange empties `large`, and the temporary it returns dies with this statement, so
  // afterwards the test no longer keeps the fields alive itself.
  const std::weak_ptr<const FinishFields> stale = std::exchange(large, nullptr);
  for (int call = 0; call < FinishFieldsCache::kOlderFieldsUnused; ++call) cache.fieldsFor(frame, 32, 32);
  EXPECT_TRUE(stale.expired());
  // Dropping the unused size must not disturb the one still being asked for.
  EXPECT_EQ(cache.fieldsFor(frame, 32, 32), small);
}

TEST_F(IconShaderSceneTest, FramesAreTheSameWithOneWorkerOrMany) {
  ShaderEngine single(1, QStringLiteral(":/absent"));
  for (ShaderEffect effect : {ShaderEffect::fire, ShaderEffect::grass, ShaderEffect::vhs}) {
    SCOPED_TRACE(static_cast<int>(effect));
    const LocalApp app = appWith(effect);
    const auto many = IconShaderScene::make(engine, {app, testing::sampleIcon(kSide), {}, {}}, 0, 96, kSide);
    const auto one = IconShaderScene::make(single, {app, testing::sampleIcon(kSide), {}, {}}, 0, 96, kSide);
    ASSERT_TRUE(many && one);
    EXPECT_EQ(many->still(), one->still());
    // The engine splits rows into bands, so a seam, or state carried from one row to the next,
    // would make three workers differ from one.
    EXPECT_EQ(many->snapshot(96, 2.5f, {0.3, -0.2}), one->snapshot(96, 2.5f, {0.3, -0.2}));
  }
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

TEST(ShaderEngine, LoadsEachBundledMaterialOnce) {
  ShaderEngine engine(1);
  for (ShaderEffect effect : {ShaderEffect::wood, ShaderEffect::stone, ShaderEffect::grass, ShaderEffect::leather}) {
    SCOPED_TRACE(static_cast<int>(effect));
    const auto material = engine.material(effect);
    ASSERT_TRUE(material);
    EXPECT_EQ(material->width(), 512);
    // The same pointer on the second call shows that the material was kept, not loaded again.
    EXPECT_EQ(engine.material(effect), material);
  }
  // Both leathers draw on one hide and differ in their dark and light colours, so they share a
  // single material.
  EXPECT_EQ(engine.material(ShaderEffect::leather), engine.material(ShaderEffect::lightLeather));
  EXPECT_FALSE(engine.material(ShaderEffect::chrome));
  // A material that cannot be found gives null, which stone and leather meet by computing a
  // pattern instead.
  EXPECT_FALSE(ShaderEngine(1, QStringLiteral(":/absent")).material(ShaderEffect::wood));
}

}  // namespace
}  // namespace kd
