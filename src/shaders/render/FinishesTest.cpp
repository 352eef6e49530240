// Tests that the finishes are finishes and not toys: distinct, moving where they should,
// answering the pointer, wakes, strokes and strength, and valid premultiplied pixels.
#include "shaders/render/FinishPass.h"
#include "shaders/render/IconShaderScene.h"
#include "shaders/render/SampleIcon.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <map>

namespace kd {
namespace {

constexpr int kFinishSide = 64;

// Mean absolute difference per channel, in bytes.
double difference(const QImage& a, const QImage& b) {
  EXPECT_EQ(a.size(), b.size());
  const std::vector<QRgb> pa = testing::argbPixels(a), pb = testing::argbPixels(b);
  double sum = 0;
  for (std::size_t i = 0; i < pa.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      sum += std::abs(int((pa[i] >> shift) & 0xff) - int((pb[i] >> shift) & 0xff));
  return sum / double(pa.size() * 4);
}

std::vector<ShaderEffect> doneFinishes() {
  std::vector<ShaderEffect> done;
  for (const auto& c : kShaderEffectCases)
    if (finish::hasOwnFinish(c.value)) done.push_back(c.value);
  return done;
}

const char* name(ShaderEffect effect) { return std::string_view(rawValue(effect)).data(); }

class FinishesTest : public ::testing::Test {
 protected:
  std::shared_ptr<IconShaderScene> scene(ShaderEffect effect, double strength = 1) {
    LocalApp app;
    app.style.iconShader = IconShader{effect, strength, ShaderMotion::always};
    return IconShaderScene::make(engine, {app, testing::sampleIcon(128), {}, {}}, 0, kFinishSide, 128);
  }
  QImage frame(ShaderEffect effect, float time, QPointF pointer = {}, std::array<float, 4> wake = kNoWake,
               std::vector<SnowStroke> strokes = {}, double strength = 1) {
    const auto s = scene(effect, strength);
    QImage target(kFinishSide, kFinishSide, QImage::Format_ARGB32_Premultiplied);
    // At full strength's canvas, so that strength alone changes the frame.
    EXPECT_TRUE(s->draw(target, time, pointer, wake, std::move(strokes),
                        IconShader{effect, 1, ShaderMotion::always}.canvasScale()));
    return target;
  }

  ShaderEngine engine{3, QStringLiteral(":/absent")};
};

TEST_F(FinishesTest, EachFinishIsItsOwnAndNoneIsThePlainArtwork) {
  std::map<ShaderEffect, QImage> stills;
  for (ShaderEffect effect : doneFinishes()) {
    SCOPED_TRACE(name(effect));
    stills[effect] = frame(effect, 0);
    EXPECT_GT(difference(stills[effect], frame(effect, 0, {}, kNoWake, {}, 0)), 6.0);
    for (const auto& [other, image] : stills)
      if (other != effect) {
        EXPECT_GT(difference(stills[effect], image), 3.0) << name(other);
      }
  }
}

TEST_F(FinishesTest, FinishesMoveWithTimeButGlossDoesNot) {
  for (ShaderEffect effect : doneFinishes()) {
    SCOPED_TRACE(name(effect));
    if (effect == ShaderEffect::gloss) {
      EXPECT_EQ(frame(effect, 0), frame(effect, 0.5f));
      EXPECT_EQ(frame(effect, 0), frame(effect, 3600));
    } else {
      EXPECT_GT(difference(frame(effect, 0), frame(effect, 0.5f)), 0.2);
    }
    // Those that run on elapsed time or keep flowing still move after an hour.
    if (!reactsToInteraction(effect) || flowsWhileInteracting(effect)) {
      EXPECT_GT(difference(frame(effect, 3600.0f), frame(effect, 3600.1f)), 0.05);
    }
  }
}

TEST_F(FinishesTest, PointerWakesStrokesAndStrengthReachTheirFinishes) {
  const std::vector<ShaderEffect> done = doneFinishes();
  const auto isDone = [&](ShaderEffect e) { return std::find(done.begin(), done.end(), e) != done.end(); };
  for (ShaderEffect effect :
       {ShaderEffect::fire, ShaderEffect::smoke, ShaderEffect::gold, ShaderEffect::grass, ShaderEffect::snow}) {
    if (!isDone(effect)) continue;
    SCOPED_TRACE(name(effect));
    EXPECT_GT(difference(frame(effect, 0.3f), frame(effect, 0.3f, {0.6, -0.2})), 0.1);
  }
  const std::array<float, 4> wake{0.5f, 0.2f, 1, 0};
  for (ShaderEffect effect : {ShaderEffect::grass, ShaderEffect::fire, ShaderEffect::smoke}) {
    if (!isDone(effect)) continue;
    SCOPED_TRACE(name(effect));
    EXPECT_GT(difference(frame(effect, 0.3f), frame(effect, 0.3f, {}, wake)), 0.05);
  }
  if (isDone(ShaderEffect::snow)) {
    // A fresh stroke across the roof clears the snow there.
    const SnowStroke stroke{{0.1f, 0.18f, 0.9f, 0.18f}, {0, 0, 0, 0}};
    EXPECT_GT(difference(frame(ShaderEffect::snow, 0.3f), frame(ShaderEffect::snow, 0.3f, {}, kNoWake, {stroke})), 0.1);
  }
  for (ShaderEffect effect : done) {
    SCOPED_TRACE(name(effect));
    const QImage plain = frame(effect, 0.2f, {}, kNoWake, {}, 0);
    const double quarter = difference(plain, frame(effect, 0.2f, {}, kNoWake, {}, 0.25));
    const double half = difference(plain, frame(effect, 0.2f, {}, kNoWake, {}, 0.5));
    const double whole = difference(plain, frame(effect, 0.2f, {}, kNoWake, {}, 1));
    EXPECT_LT(quarter, half);
    EXPECT_LT(half, whole);
  }
}

TEST_F(FinishesTest, NoChannelRisesAboveItsAlpha) {
  for (ShaderEffect effect : doneFinishes()) {
    SCOPED_TRACE(name(effect));
    for (float time : {0.0f, 0.7f}) {
      for (QRgb p : testing::argbPixels(frame(effect, time, {0.4, 0.4}, {0.5f, 0.5f, 1, 0}))) {
        ASSERT_LE(qRed(p), qAlpha(p));
        ASSERT_LE(qGreen(p), qAlpha(p));
        ASSERT_LE(qBlue(p), qAlpha(p));
      }
    }
  }
}

// Every finish at time 0 and 0.5 (fire and snow at their canvas scale), for looking at.
TEST_F(FinishesTest, WritesAContactSheet) {
  constexpr int cell = 96, columns = 17;
  const int count = static_cast<int>(std::size(kShaderEffectCases));
  QImage sheet(columns * cell, ((count + columns - 1) / columns) * cell * 2, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  for (int i = 0; i < count; ++i) {
    const auto s = scene(kShaderEffectCases[static_cast<std::size_t>(i)].value);
    ASSERT_TRUE(s);
    for (int t = 0; t < 2; ++t) {
      const QPoint at((i % columns) * cell, ((i / columns) * 2 + t) * cell);
      QImage f = s->snapshot(cell, 0.5f * static_cast<float>(t));
      f.setDevicePixelRatio(1);
      painter.drawImage(at, f);
    }
  }
  painter.end();
  ASSERT_TRUE(QDir().mkpath(KD_TEST_ARTIFACTS));
  EXPECT_TRUE(sheet.save(QString(KD_TEST_ARTIFACTS) + "/shader-finishes.png"));
}

}  // namespace
}  // namespace kd

namespace kd::finish {

// The four-wide forms must give each lane exactly what one pixel gives, or a finish's
// picture would depend on which form draws it; negatives and lattice lines included.
TEST(FinishLanes, EachLaneIsExactlyTheOnePixelForm) {
  const Floats xs[] = {{-2.5f, -1.0f, -0.25f, 0.0f}, {0.999f, 1.0f, 3.75f, 17.3f}, {-40.01f, 5.5f, 123.4f, -0.0f}};
  const Floats ys[] = {{0.5f, -3.2f, 2.0f, -0.75f}, {8.1f, -0.0f, 1.5f, -9.99f}, {0.25f, 64.0f, -5.5f, 2.2f}};
  for (std::size_t c = 0; c < std::size(xs); ++c) {
    const Floats n = noise(xs[c], ys[c]), f = fbm(xs[c], ys[c]);
    const VoronoiLanes v = voronoi(xs[c], ys[c], 23);
    for (int i = 0; i < kLanes; ++i) {
      SCOPED_TRACE(::testing::Message() << "x " << xs[c][i] << " y " << ys[c][i]);
      EXPECT_EQ(n[i], noise(xs[c][i], ys[c][i]));
      EXPECT_EQ(f[i], fbm(xs[c][i], ys[c][i]));
      const Voronoi one = voronoi(xs[c][i], ys[c][i], 23);
      EXPECT_EQ(v.f1[i], one.f1);
      EXPECT_EQ(v.f2[i], one.f2);
      EXPECT_EQ(v.cellX[i], one.cellX);
      EXPECT_EQ(v.cellY[i], one.cellY);
    }
  }
}

// Four colours packed at once are the bytes `pack` gives each: halves rounded up, channels
// held to their alpha, alpha held to 0…1, mixed lanes in one call.
TEST(FinishLanes, PackedLanesAreTheOnePixelPack) {
  const Rgba colours[][kLanes] = {
      {{0, 0, 0, 0}, {1, 1, 1, 1}, {0.5f / 255, 1.5f / 255, 2.5f / 255, 1}, {0.2f, 0.4f, 0.6f, 0.5f}},
      {{-0.1f, 0.3f, 2, 1}, {0.3f, 0.2f, 0.1f, 1.4f}, {0.1f, 0.1f, 0.1f, -0.2f}, {0.25f, 0.0f, 0.7f, 0.7f}},
  };
  for (const auto& four : colours) {
    RgbaLanes lanes;
    for (int i = 0; i < kLanes; ++i)
      lanes.r[i] = four[i].r, lanes.g[i] = four[i].g, lanes.b[i] = four[i].b, lanes.a[i] = four[i].a;
    const Words packed = pack(lanes);
    for (int i = 0; i < kLanes; ++i) {
      SCOPED_TRACE(::testing::Message() << "lane " << i << " alpha " << four[i].a);
      EXPECT_EQ(packed[i], pack(four[i]));
    }
  }
}
}  // namespace kd::finish

namespace kd::finish {

// The four-wide exponential is not the library's, but must stay within a few parts in ten
// million of it over the range the sheens use and well past it, and never overflow.
TEST(FinishLanes, TheExponentialIsCloseToTheLibrarys) {
  const Floats xs[] = {{0.0f, -0.001f, -0.5f, -1.0f},
                       {-3.3f, -7.25f, -20.0f, -60.0f},
                       {0.75f, 2.0f, 10.0f, 40.0f},
                       {-86.0f, -200.0f, 87.5f, 500.0f}};
  for (const Floats& x : xs) {
    const Floats e = exp(x);
    for (int i = 0; i < kLanes; ++i) {
      SCOPED_TRACE(::testing::Message() << "x " << x[i]);
      const float expected = std::exp(std::clamp(x[i], -87.0f, 88.0f));
      EXPECT_NEAR(e[i], expected, expected * 4e-7f);
      EXPECT_TRUE(std::isfinite(e[i]));
    }
  }
}

// The four-wide sine stands in for the library's: the same floats but for a rare last
// place, at quarter-turn boundaries, negative angles and an hour of animation.
TEST(FinishLanes, TheSineIsTheLibrarys) {
  const Floats xs[] = {{0.0f, 0.785398f, 0.785399f, -1.5707964f},
                       {3.1415927f, -4.712389f, 10.0f, -31.5f},
                       {7200.2f, -6120.17f, 1e-6f, 95.3f}};
  for (const Floats& x : xs) {
    const Floats s = sine(x);
    for (int i = 0; i < kLanes; ++i) {
      SCOPED_TRACE(::testing::Message() << "x " << x[i]);
      EXPECT_NEAR(s[i], std::sin(x[i]), 1.2e-7f);
    }
  }
}

}  // namespace kd::finish
