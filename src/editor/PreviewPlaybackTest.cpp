#include "editor/PreviewPlayback.h"

#include "live/ai/strip/ThinkingStrip.h"
#include "platform/MediaTime.h"

#include <gtest/gtest.h>

#include <memory>

namespace kd {
namespace {

// A stand-in frame that says which renderer drew it and with what.
QImage tagged(const QString& tag) {
  QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  image.setText("frame", tag);
  return image;
}

QString tagOf(const QImage& frame) { return frame.text("frame"); }

// A strip of `count` cells, 10 to a row, each cell a grey of its own index.
std::shared_ptr<const ThinkingStrip> numberedStrip(int count) {
  auto strip = std::make_shared<ThinkingStrip>();
  strip->side = 2;
  strip->columns = 10;
  strip->rows = (count + 9) / 10;
  strip->frameCount = count;
  strip->image = QImage(strip->columns * 2, strip->rows * 2, QImage::Format_ARGB32_Premultiplied);
  for (int k = 0; k < count; ++k) {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) strip->image.setPixel((k % 10) * 2 + x, (k / 10) * 2 + y, qRgb(k, k, k));
    }
  }
  return strip;
}

class PreviewPlaybackTest : public ::testing::Test {
 protected:
  PreviewPlaybackTest() {
    chrome_.chromeSpin = true;
    state_.style.hidesUsage = false;
  }

  PreviewRenderers standIns() {
    return {.chromeExample = [](const QImage&, double t) { return tagged(QString("chrome %1").arg(t)); },
            .finderFace = [](const LocalApp&, const QImage&, double) { return tagged("finder"); },
            .safariCompass = [](const LocalApp&, bool download,
                                bool loading) { return tagged(QString("safari %1 %2").arg(download).arg(loading)); },
            // The compass moves while a page loads.
            .safariMoving = [](const LocalApp&, bool, bool loading) { return loading; },
            .mailEnvelope =
                [](const LocalApp&, const QImage&, const std::string& mode, double elapsed, bool reduce) {
                  return tagged(QString("mail %1 %2 %3").arg(QString::fromStdString(mode)).arg(elapsed).arg(reduce));
                },
            // An idle envelope rests.
            .mailMoving = [](const LocalApp&, const std::string& mode) { return mode != "idle"; },
            .messagesBubble = [](const LocalApp&) { return tagged("bubble"); },
            .messagesMoving = [this](const LocalApp&) { return typing_; },
            .waterFill = [](const WaterPreviewKey& key, const std::optional<PreviewAnimations::WaterRamp>& ramp,
                            double) { return tagged(QString("water %1 %2").arg(key.used).arg(ramp ? ramp->to : -1)); },
            .playerFrame = {},
            .chromeFrame = [](bool preview) { return tagged(preview ? "orb preview" : "orb live"); },
            .chromeLoading = [this] { return loading_; },
            .aiTileFrame = [](const Style&) { return tagged("tile"); },
            .thinkingStrip = [this](const Style&, auto done) { done(strip_); }};
  }

  // Plays a thinking strip that starts now.
  void playStrip(std::shared_ptr<const ThinkingStrip> strip) {
    strip_ = std::move(strip);
    playback_.animations().playThinking(state_.style, [this] { return state_.style; });
  }

  platform::ManualClock clock_{100};
  std::shared_ptr<const ThinkingStrip> strip_;
  // The thinking pause runs at once; the usage change's 0.9 s and the strip's 4 s never
  // come.
  PreviewPlayback playback_{clock_,
                            [](double seconds, const std::function<void()>& run) {
                              if (seconds < 0.1) run();
                            },
                            standIns()};
  LocalApp chrome_;
  bool loading_ = false;
  bool typing_ = false;
  PlaybackState state_;
  QImage still_ = tagged("still");
};

TEST_F(PreviewPlaybackTest, ChromeExampleRunsFromItsStartOrStandsStill) {
  state_.inputs = {.localApp = &chrome_, .effectApp = &chrome_, .chromeExample = true};
  struct Case {
    double untilFromNow;
    bool reduceMotion;
    const char* frame;
  };
  const Case cases[] = {
      {1.5, false, "chrome 0"}, {0.5, false, "chrome 1"},   {-1, false, "chrome 2.5"},
      {2, false, "chrome 0"},   {0.5, true, "chrome 0.35"},
  };
  for (const Case& c : cases) {
    state_.chromeUntil = 100 + c.untilFromNow;
    state_.inputs.reduceMotion = c.reduceMotion;
    EXPECT_EQ(tagOf(playback_.frame(state_, still_, 100)), c.frame) << c.untilFromNow;
  }
}

// The live preview shows the orb turning while an example runs, else as the live icon
// has it, and stands still unless an example runs or a page loads.
TEST_F(PreviewPlaybackTest, ChromeLivePreviewTurnsForTheExampleOrALoadingPage) {
  state_.inputs = {.localApp = &chrome_, .chromeLive = true};
  ASSERT_EQ(playback_.currentCase(state_), PreviewCase::chromeLive);
  struct Case {
    std::optional<double> untilFromNow;
    bool loading, reduceMotion;
    const char* frame;
    bool ticks;
  };
  const Case cases[] = {
      {std::nullopt, false, false, "orb live", false},
      {std::nullopt, true, false, "orb live", true},
      {1, false, false, "orb preview", true},
      {-1, false, false, "orb live", true},
      {1, true, true, "orb live", false},
  };
  for (const Case& c : cases) {
    state_.chromeUntil = c.untilFromNow ? std::optional(100 + *c.untilFromNow) : std::nullopt;
    loading_ = c.loading;
    state_.inputs.reduceMotion = c.reduceMotion;
    EXPECT_EQ(tagOf(playback_.frame(state_, still_, 100)), c.frame);
    EXPECT_EQ(playback_.chromeLiveTick(state_).has_value(), c.ticks);
  }
}

// The compass preview draws with the editor's samples, over a shader too, and the stage
// ticks it only while it moves.
TEST_F(PreviewPlaybackTest, SafariCompassShowsTheSamplesAndTicksWhileItMoves) {
  LocalApp safari;
  safari.safariCompass = SafariCompass{};
  safari.style.iconShader = IconShader{};
  state_.inputs = {.localApp = &safari, .effectApp = &safari};
  ASSERT_EQ(playback_.currentCase(state_), PreviewCase::safariCompass);
  struct Case {
    bool download, loading;
    const char* frame;
    std::optional<double> tick;
  };
  const Case cases[] = {
      {false, false, "safari 0 0", std::nullopt},
      {true, false, "safari 1 0", std::nullopt},
      {false, true, "safari 0 1", 1.0 / 24},
  };
  for (const Case& c : cases) {
    state_.safariSampleDownload = c.download;
    state_.safariSampleLoading = c.loading;
    EXPECT_EQ(tagOf(playback_.frame(state_, still_, 100)), c.frame);
    EXPECT_EQ(playback_.safariTick(state_), c.tick) << c.frame;
  }
}

// A Mail or Messages app plays its own preview whatever else runs: the envelope's scene
// from when it began, the bubble as the presenter has it; each ticks only while it moves.
TEST_F(PreviewPlaybackTest, MailAndMessagesPlayTheirOwnPreviews) {
  LocalApp app;
  app.chromeSpin = true;  // would otherwise take the Chrome example
  state_.inputs = {.localApp = &app, .effectApp = &app, .chromeExample = true};
  state_.chromeUntil = 101;
  state_.mailStarted = 99;
  struct Case {
    CardContent content;
    const char* mode;
    bool typing, reduceMotion;
    const char* frame;
    std::optional<double> tick;
  };
  const Case cases[] = {
      {CardContent::mail, "idle", false, false, "mail idle 1 0", std::nullopt},
      {CardContent::mail, "arrival", false, false, "mail arrival 1 0", 1.0 / 30},
      {CardContent::mail, "compose", false, true, "mail compose 1 1", std::nullopt},
      {CardContent::messages, "idle", false, false, "bubble", std::nullopt},
      {CardContent::messages, "idle", true, false, "bubble", 1.0 / 24},
      {CardContent::messages, "idle", true, true, "bubble", std::nullopt},
  };
  for (const Case& c : cases) {
    state_.content = c.content;
    state_.mailMode = c.mode;
    typing_ = c.typing;
    state_.inputs.reduceMotion = c.reduceMotion;
    EXPECT_EQ(tagOf(playback_.frame(state_, still_, 100)), c.frame);
    EXPECT_EQ(playback_.liveAppTick(state_), c.tick) << c.frame;
  }
  state_.content = CardContent::composed;
  state_.inputs.reduceMotion = false;
  EXPECT_EQ(tagOf(playback_.frame(state_, still_, 100)), "chrome 0.5");
}

// A water-styled look plays its water at 30 frames a second, its level ramping after a
// usage change, but standing at the example while that shows.
TEST_F(PreviewPlaybackTest, WaterFillRampsUnlessTheExampleShows) {
  state_.style.waterEnabled = true;
  state_.inputs.styleUsesWater = true;
  EXPECT_EQ(playback_.currentCase(state_), PreviewCase::still) << "no look to play";
  state_.waterKey = WaterPreviewKey{.style = state_.style, .used = 40};
  ASSERT_EQ(playback_.currentCase(state_), PreviewCase::waterFill);
  EXPECT_EQ(PreviewPlayback::tickInterval(PreviewCase::waterFill, false), 1.0 / 30);
  EXPECT_EQ(tagOf(playback_.frame(state_, still_, 100)), "water 40 -1");
  playback_.animations().playUsage(20, 40, true, {.style = state_.style, .hasBase = true});
  EXPECT_EQ(tagOf(playback_.frame(state_, still_, 100)), "water 40 0.4");
  state_.sample = true;
  EXPECT_EQ(tagOf(playback_.frame(state_, still_, 100)), "water 40 -1");
}

TEST_F(PreviewPlaybackTest, ThinkingStripCellsAtThirtyASecond) {
  playStrip(numberedStrip(60));
  ASSERT_EQ(playback_.currentCase(state_), PreviewCase::thinkingStrip);
  struct Case {
    double after;
    bool reduceMotion;
    int cell;
  };
  const Case cases[] = {{0, false, 0}, {0.5, false, 15}, {2.05, false, 1}, {-1, false, 0}, {0.5, true, 30}};
  for (const Case& c : cases) {
    state_.inputs.reduceMotion = c.reduceMotion;
    const QImage frame = playback_.frame(state_, still_, 100 + c.after);
    EXPECT_EQ(qRed(frame.pixel(0, 0)), c.cell) << c.after;
  }
}

TEST_F(PreviewPlaybackTest, LiveFinishPlaysTheStripByItsOwnCountAndTheTileOnlyWithoutTheExample) {
  // A live profile whose assistant app carries a shader: the live-finish case.
  LocalApp assistant;
  assistant.style.iconShader = IconShader{};
  state_.inputs = {.effectApp = &assistant};
  ASSERT_EQ(playback_.currentCase(state_), PreviewCase::liveFinish);
  EXPECT_EQ(tagOf(playback_.frame(state_, still_, 100)), "tile");
  state_.sample = true;
  EXPECT_EQ(tagOf(playback_.frame(state_, still_, 100)), "still");

  playStrip(numberedStrip(8));
  // One second in: cell 30 of a strip of 8 is cell 6.
  EXPECT_EQ(qRed(playback_.frame(state_, still_, 101).pixel(0, 0)), 6);
}

TEST_F(PreviewPlaybackTest, TimelinesTickAtTheirRatesAndPauseUnderReduceMotion) {
  struct Case {
    PreviewCase previewCase;
    std::optional<double> interval;
    std::optional<double> reduced;
  };
  const Case cases[] = {
      {PreviewCase::chromeExample, 1.0 / 30, std::nullopt}, {PreviewCase::finderFace, 1.0 / 24, std::nullopt},
      {PreviewCase::liveFinish, 1.0 / 24, std::nullopt},    {PreviewCase::usageChange, 1.0 / 30, 1.0 / 30},
      {PreviewCase::thinkingStrip, 1.0 / 30, std::nullopt}, {PreviewCase::still, std::nullopt, std::nullopt},
      {PreviewCase::shader, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PreviewPlayback::tickInterval(c.previewCase, false), c.interval) << static_cast<int>(c.previewCase);
    EXPECT_EQ(PreviewPlayback::tickInterval(c.previewCase, true), c.reduced) << static_cast<int>(c.previewCase);
  }
  // A music tile's disc turns 20 times a second; its time label changes once a second.
  for (const bool reduceMotion : {false, true}) {
    EXPECT_EQ(PreviewPlayback::tickInterval(PreviewCase::musicPlayer, reduceMotion, true), 0.05);
    EXPECT_EQ(PreviewPlayback::tickInterval(PreviewCase::musicPlayer, reduceMotion, false), 1.0);
  }
}

TEST_F(PreviewPlaybackTest, UsageChangeShowsTheTransitionUntilItIsCleared) {
  QImage base(64, 64, QImage::Format_ARGB32_Premultiplied);
  base.fill(Qt::white);
  state_.usageTransition = UsageTransition::make(base, state_.style, 0, 100, false, std::nullopt);
  playback_.animations().playUsage(0, 100, false, {.style = state_.style, .hasBase = true});
  EXPECT_EQ(playback_.currentCase(state_), PreviewCase::usageChange);
  EXPECT_EQ(playback_.frame(state_, still_, 100.2).width(), UsageTransition::cellSide);
  state_.inputs.reduceMotion = true;
  EXPECT_EQ(tagOf(playback_.frame(state_, still_, 100.2)), "still");
}

}  // namespace
}  // namespace kd
