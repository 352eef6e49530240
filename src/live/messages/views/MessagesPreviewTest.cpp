#include "live/messages/views/MessagesPreview.h"

#include "artwork/controls/ControlTesting.h"
#include "live/badges/views/EditorDockBadge.h"
#include "live/messages/render/MessagesArtwork.h"
#include "live/messages/views/FakeMessagesActivity.h"
#include "live/messages/views/MessagesSample.h"
#include "platform/MediaTime.h"
#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>

#include <QTest>

namespace kd {
namespace {

struct MessagesPreviewTest : ::testing::Test {
  MessagesPreviewTest() : desktop(clock), preview(tiles, clock, desktop.motion(), Renderers{}) {
    preview.resize(160, 160);
    preview.setSide(96);
  }
  void setReduceMotion(bool on) { testing::setReduceMotion(desktop, on); }
  static LocalApp finished() {
    LocalApp app;
    app.style.iconShader = IconShader{ShaderEffect::fire, 1, ShaderMotion::always};
    return app;
  }

  platform::ManualClock clock;
  platform::StandInDesktop desktop;
  testing::FakeMessagesActivity tiles;
  MessagesPreview preview;
};

// The preview rests only when nothing in it moves, and always under Reduce Motion.
TEST_F(MessagesPreviewTest, AnimatesWhileDotsShowAHopRunsOrAFinishNeedsFrames) {
  const struct {
    const char* name;
    bool reduce;
    bool dots;
    std::optional<double> hop;
    bool finish;
    bool animating;
  } cases[] = {
      {"nothing moves", false, false, {}, false, false},
      {"typing dots", false, true, {}, false, true},
      {"arrival hop", false, false, 1000.0, false, true},
      {"a shader on the icon", false, false, {}, true, true},
      {"Reduce Motion, even while typing", true, true, 1000.0, true, false},
  };
  for (const auto& c : cases) {
    setReduceMotion(c.reduce);
    tiles.setDots(c.dots);
    tiles.setHop(c.hop);
    preview.setApp(c.finish ? finished() : LocalApp{});
    EXPECT_EQ(preview.animating(), c.animating) << c.name;
  }
}

TEST_F(MessagesPreviewTest, TheHopUnpausesItUntilTheTilesClearIt) {
  EXPECT_FALSE(preview.animating());
  tiles.previewArrival();
  EXPECT_TRUE(preview.animating());
  tiles.setHop(std::nullopt);
  EXPECT_FALSE(preview.animating());
}

TEST_F(MessagesPreviewTest, TheSampleCarriesTheFinishOnlyWhenTheAppNeedsIt) {
  preview.setOptions({.double_ = true});
  tiles.refreshes.clear();
  preview.tick();
  ASSERT_EQ(tiles.refreshes.size(), 1u);
  EXPECT_EQ(tiles.refreshes.back(), std::nullopt);
  const BubblePicture& picture = preview.sample()->view()->picture();
  EXPECT_TRUE(picture.editor);
  EXPECT_TRUE(picture.style.double_);

  preview.setApp(finished());
  EXPECT_EQ(tiles.refreshes.back(), finished());
  EXPECT_EQ(preview.sample()->geometry(), QRect(32, 32, 96, 96));
  preview.badge()->setState({.count = 2});
  ASSERT_NE(preview.badge()->view(), nullptr);
  EXPECT_EQ(preview.badge()->view()->geometry(), QRect(17, 17, 127, 127));
}

// The stage draws its Messages preview through the same route: what the pane shows is
// what refreshEditorBubble and BubblePicture::image give.
TEST_F(MessagesPreviewTest, ThePaneShowsTheStagesPicture) {
  QImage plate(64, 64, QImage::Format_ARGB32_Premultiplied);
  plate.fill(QColor(52, 199, 89));
  MessagesArtwork artwork(plate);
  Renderers renderers;
  renderers.live.messagesBubbles = [&artwork](const BubbleStyle& style, double lift, double stretch) {
    return artwork.render(style, lift, stretch);
  };
  MessagesPreview pane(tiles, clock, desktop.motion(), renderers);
  pane.resize(160, 160);
  pane.setSide(96);
  const MessagesOptions options{.double_ = true};
  pane.setOptions(options);
  tiles.setDots(true);
  pane.tick();
  const QImage shown = pane.sample()->view()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

  BubblePicture stage(renderers);
  refreshEditorBubble(stage, tiles, options, LocalApp{});
  const QImage drawn = stage.image(QSizeF(96, 96), shown.devicePixelRatio(), QRectF());
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(shown.size(), drawn.size());
  EXPECT_EQ(shown.pixelColor(shown.rect().center()), drawn.pixelColor(drawn.rect().center()));
  EXPECT_EQ(shown.pixelColor(2, 2), drawn.pixelColor(2, 2));
}

}  // namespace
}  // namespace kd
