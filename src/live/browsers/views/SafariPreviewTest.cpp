/*
 * Covers the preview from its pure state function up to the rendered frame. The table test feeds
 * inputs straight to safariPreviewState(), with no widget. The others build a preview without a
 * Safari activity, so that only the setters drive it, and call tick() themselves where a frame is
 * needed.
 */
#include "live/browsers/views/SafariPreview.h"

#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QTest>

namespace kd {
namespace {

using Download = SafariCompass::Download;

// The defaults give a spinning needle and a rim gauge, so a case names only what it varies.
SafariCompass juice(Download download = Download::rim, bool spin = true) {
  SafariCompass face = SafariCompass::preset(SafariCompass::Preset::juice);
  face.download = download;
  face.spin = spin;
  return face;
}

TEST(SafariPreview, WhatItShowsAndWhenItRests) {
  struct Case {
    const char* name;
    SafariPreviewInputs in;
    SafariPreviewState expected;
  };
  // Fields left out keep their defaults: no samples, a waiting page and no live progress.
  // Neighbouring rows differ in little; the same sample download rests on a rim or fill gauge but
  // runs on a liquid one.
  const std::vector<Case> cases = {
      {"at rest", {.face = juice()}, {.paused = true}},
      {"sample download", {.face = juice(), .sampleDownload = true}, {.progress = 0.55, .paused = true}},
      {"sample download on a fill gauge",
       {.face = juice(Download::fill), .sampleDownload = true},
       {.progress = 0.55, .paused = true}},
      {"sample download on a liquid gauge",
       {.face = juice(Download::liquid), .sampleDownload = true},
       {.progress = 0.55, .paused = false}},
      {"sample download with the gauge off shows the live one",
       {.face = juice(Download::off), .sampleDownload = true, .liveProgress = 0.3},
       {.progress = 0.3, .paused = true}},
      {"sample load without Safari", {.face = juice(), .sampleLoading = true}, {.loading = true, .paused = false}},
      {"Safari loading", {.face = juice(), .page = SafariPageState::loading}, {.loading = true, .paused = false}},
      {"loading with the spin off",
       {.face = juice(Download::rim, false), .sampleLoading = true},
       {.loading = true, .paused = true}},
      {"settling", {.face = juice(), .settling = true}, {.paused = false}},
      {"Water", {.face = SafariCompass::preset(SafariCompass::Preset::water)}, {.paused = false}},
      {"Reduce Motion",
       {.face = juice(), .sampleLoading = true, .reduceMotion = true, .finish = true},
       {.loading = true, .paused = true}},
      {"a finish keeps it running", {.face = juice(), .finish = true}, {.paused = false}},
  };
  for (const Case& each : cases) EXPECT_EQ(safariPreviewState(each.in), each.expected) << each.name;
}

TEST(SafariPreview, RestsTheSettlingTimeAfterALoadEnds) {
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
  const Renderers renderers;
  // 80 ms replaces the usual 1850 ms of settling to keep the test short.
  SafariPreview preview(nullptr, clock, desktop.motion(), renderers, nullptr, std::chrono::milliseconds(80));
  preview.setFace(juice());
  EXPECT_FALSE(preview.animating());
  preview.setSamples(false, true);
  EXPECT_TRUE(preview.animating());
  EXPECT_TRUE(preview.state().loading);

  // The load ends here, which starts the settle timer; until it fires, the settling flag alone
  // keeps the frames running.
  preview.setSamples(false, false);
  EXPECT_TRUE(preview.animating()) << "the needle swings to rest";
  EXPECT_TRUE(preview.settling());
  // Runs the event loop so that the settle timer can fire, and returns as soon as the frames stop;
  // 5000 ms is only the upper limit.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.animating(); }, 5000));
  EXPECT_FALSE(preview.settling());
}

// A preview larger than a native tile is drawn at its own pixels, not a tile's frame
// stretched soft.
TEST(SafariPreview, DrawsAtThePreviewsOwnPixels) {
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
  const Renderers renderers;
  SafariPreview preview(nullptr, clock, desktop.motion(), renderers);
  preview.resize(400, 400);
  // 300 lies above the 256 pixel minimum, which would hide the effect of a smaller side on an
  // ordinary screen.
  preview.setSide(300);
  preview.setFace(juice());
  preview.tick();
  const int pixels = static_cast<int>(std::ceil(300 * preview.devicePixelRatioF()));
  EXPECT_EQ(preview.frame().size(), QSize(pixels, pixels));
}

// The preview's finish runs as the Dock tile's does, not as an editor preview's.
TEST(SafariPreview, LaysTheFinishAsTheDockTileDoes) {
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
  // Declared before the preview, so it outlives the shader closure that refers to it.
  std::vector<bool> editorFlags;
  Renderers renderers;
  renderers.shaderPass = [&](const LocalApp&, const IconShader&, const QImage& base, int, double) -> ShaderFrames {
    // The base image is captured by value because this closure runs after the outer call has
    // returned. It hands the image back unchanged and only records the flag.
    return [&, base](const ShaderFrameInput& input) {
      editorFlags.push_back(input.editor);
      return base;
    };
  };
  LocalApp safari{.id = QUuid::createUuid(), .url = QUrl::fromLocalFile("/Applications/Safari.app")};
  safari.safariCompass = juice();
  // tick() passes the app to the finish only when hasLiveFinish() is true, and the test relies on
  // this style for that.
  safari.style.iconShader = IconShader{.effect = ShaderEffect::foil, .motion = ShaderMotion::always};
  SafariPreview preview(nullptr, clock, desktop.motion(), renderers);
  preview.resize(200, 200);
  preview.setSide(128);
  preview.setApp(safari);
  preview.setFace(juice());
  preview.tick();
  // Without this check, a shader that never ran would pass too, since an empty list also holds no
  // true flag.
  ASSERT_FALSE(editorFlags.empty());
  EXPECT_EQ(std::count(editorFlags.begin(), editorFlags.end(), true), 0);
}

}  // namespace
}  // namespace kd
