/*
 * Checks the preview at two levels. The frame calculation is tested as a plain function over a
 * table of modes and times. The widget is then shown with a clock that moves only when a test
 * advances it, so frame numbers can be exact; advancing the clock draws nothing, and a tick or a
 * setter has to follow. The last test puts the gallery, the inspector and the preview in one
 * window for a screenshot.
 */
#include "live/mail/views/MailPreview.h"

#include "artwork/controls/ArtworkChoiceButton.h"
#include "artwork/controls/ControlTesting.h"
#include "live/badges/views/BadgeView.h"
#include "live/badges/views/EditorDockBadge.h"
#include "live/mail/artwork/MailArtwork.h"
#include "live/mail/views/MailInspector.h"
#include "live/mail/views/MailPresetGallery.h"
#include "platform/MediaTime.h"
#include "platform/StandInDesktop.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace kd {
namespace {

TEST(MailPreviewFrame, PlaysEachCycleOverTwoSecondsOfAThreeSecondLoop) {
  const MailOptions plain;
  // Only the checking mode looks at the glints, so the other cases use the plain options.
  const MailOptions glints{.glints = true};
  const double peak = 0.55;  // the default reflection at the middle of the arrival
  const struct {
    const char* name;
    QString mode;
    const MailOptions& options;
    double elapsed;
    bool reduce;
    MailPreviewFrame frame;
  } cases[] = {
      {"start", "compose", plain, 0, false, {"compose", 0, 0}},
      {"half way", "compose", plain, 1, false, {"compose", 12, 0}},
      {"held", "compose", plain, 2.5, false, {"compose", 23, 0}},
      {"second loop", "compose", plain, 3.5, false, {"compose", 6, 0}},
      {"before it began", "compose", plain, -4, false, {"compose", 0, 0}},
      {"arrival has 120 frames and a highlight", "arrival", plain, 1, false, {"arrival", 60, peak}},
      {"the highlight falls back", "arrival", plain, 2.5, false, {"arrival", 119, 0}},
      {"checking with glints", "fetch", glints, 1, false, {"glint", 12, 0}},
      {"checking traced", "fetch", plain, 1, false, {"fetch", 12, 0}},
      {"Reduce Motion: composed letter", "compose", plain, 1, true, {"compose", 23, 0}},
      {"Reduce Motion: half way, no highlight", "arrival", plain, 1, true, {"arrival", 60, 0}},
      {"Reduce Motion: checking", "fetch", plain, 0.2, true, {"fetch", 12, 0}},
      {"another name passes unchanged", "writing", plain, 0, false, {"writing", 0, 0}},
  };
  // The indexes follow from the loop: 1 s of 2 s is half of 24, so 12; 2.5 s is in the hold, so
  // 23; 3.5 s is 0.5 s into the second loop, so 6.
  for (const auto& c : cases) {
    const MailPreviewFrame frame = mailPreviewFrame(c.mode, c.options, c.elapsed, c.reduce);
    EXPECT_EQ(frame.cycle, c.frame.cycle) << c.name;
    EXPECT_EQ(frame.index, c.frame.index) << c.name;
    // The sine of pi is not exactly 0 in floating point, so the highlight is compared with a
    // tolerance.
    EXPECT_NEAR(frame.highlight, c.frame.highlight, 1e-9) << c.name;
  }
}

struct MailPreviewTest : ::testing::Test {
  MailPreviewTest() : desktop(clock) {}
  void setReduceMotion(bool on) { testing::setReduceMotion(desktop, on); }
  // Returns once the window is exposed, so the first show has set the start time and later
  // advances count from there. The artwork is held by reference and must outlive the preview.
  std::unique_ptr<MailPreview> shown(MailArtwork& artwork = MailArtwork::shared()) {
    auto preview = std::make_unique<MailPreview>(clock, desktop.motion(), Renderers{}, artwork);
    preview->resize(160, 160);
    preview->setSide(96);
    preview->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    return preview;
  }
  // Declared before the desktop, which takes the clock in its constructor; members are built in
  // this order.
  platform::ManualClock clock;
  platform::StandInDesktop desktop;
};

TEST_F(MailPreviewTest, AModeChangeStartsTheNewAnimationFromItsFirstFrame) {
  auto preview = shown();
  preview->setMode("compose");
  EXPECT_TRUE(preview->animating());
  // One second is half of the 2 s cycle, hence frame 12 of 24.
  clock.advance(1);
  preview->tick();
  EXPECT_EQ(preview->frame().index, 12);
  preview->setMode("arrival");
  // The clock has not moved since the mode changed, so the arrival is at frame 0 with no
  // highlight. setMode() draws this frame itself, without a tick.
  EXPECT_EQ(preview->frame(), (MailPreviewFrame{"arrival", 0, 0}));
  clock.advance(0.5);
  preview->tick();
  // 0.5 s is a quarter of the cycle, and a quarter of 120 is 30.
  EXPECT_EQ(preview->frame().index, 30);
  preview->setMode("arrival");
  EXPECT_EQ(preview->frame().index, 30) << "the same mode goes on playing";
  EXPECT_FALSE(preview->picture().isNull());
}

// The frame timer stops whenever nothing can move.
TEST_F(MailPreviewTest, PausesWhileNothingCanMove) {
  auto preview = shown();
  EXPECT_FALSE(preview->animating()) << "idle without a finish";
  preview->setMode("fetch");
  EXPECT_TRUE(preview->animating());
  // The preview hears of the change through its subscription, so no tick is needed here.
  setReduceMotion(true);
  EXPECT_FALSE(preview->animating());
  // Checking has 24 frames and rests at half of them.
  EXPECT_EQ(preview->frame().index, 12) << "one still frame";
  setReduceMotion(false);
  EXPECT_TRUE(preview->animating());

  LocalApp custom;
  // The mode is still fetch, yet custom artwork makes the effective mode idle, and without a live
  // finish that stops the timer.
  custom.style.artworkSource = ArtworkSource::custom;
  preview->setApp(custom);
  EXPECT_FALSE(preview->animating());
  EXPECT_EQ(preview->frame().cycle, "idle") << "custom artwork replaces the envelope";
}

// "Sparkle" checks mail with the glint cycle: its frames are not the traced ones.
TEST_F(MailPreviewTest, SparkleFramesDifferFromTracedFrames) {
  auto preview = shown();
  preview->setMode("fetch");
  clock.advance(1);
  preview->setOptions(MailOptions{});
  // The options just set equal the defaults, so setOptions() returned early; this tick is what
  // moves the picture to 1 s.
  preview->tick();
  // QImage shares its pixels until one copy changes, so this keeps the traced frame when the
  // preview takes a new picture.
  const QImage traced = preview->picture();
  // The clock stands still between the two pictures, so both are frame 12 and only the cycle
  // differs.
  preview->setOptions(MailOptions{.glints = true});
  preview->tick();
  ASSERT_EQ(preview->frame().cycle, "glint");
  EXPECT_FALSE(preview->picture().isNull());
  EXPECT_NE(preview->picture(), traced);
}

TEST_F(MailPreviewTest, ShowsTheGivenStillWhenTheArtworkHasNone) {
  testing::TestFolder empty;
  // Artwork over an empty folder has no envelope to give. It is declared before the preview, which
  // keeps a reference to it.
  MailArtwork none(QString::fromStdString(empty.path() + "/"));
  auto preview = shown(none);
  QImage idle(8, 8, QImage::Format_ARGB32_Premultiplied);
  idle.fill(Qt::green);
  preview->setIdle(idle);
  // The 8 by 8 still comes through unscaled, and idle adds no highlight, so the images are equal.
  EXPECT_EQ(preview->picture(), idle);
}

TEST_F(MailPreviewTest, CarriesTheSampleBadge) {
  auto preview = shown();
  preview->badge()->setState({.count = 4});
  ASSERT_NE(preview->badge()->view(), nullptr);
  // 96 × 1.32 is 126.72, which gives 127 whole pixels.
  EXPECT_EQ(preview->badge()->view()->size(), QSize(127, 127)) << "1.32 times the side";
}

TEST_F(MailPreviewTest, Screenshot) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  MailOptions options{.theme = MailTheme::airmail, .writingStyle = MailWritingStyle::postcard};
  QString mode = "arrival";
  // The bindings refer to the two locals above, which are declared before the window and so
  // outlive the panels in it.
  Binding<MailOptions> binding{[&] { return options; }, [&](const MailOptions& next) { options = next; }};
  Binding<QString> modeBinding{[&] { return mode; }, [&](const QString& next) { mode = next; }};
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* column = new QVBoxLayout;
  // The panels are created without a parent; adding the column to the window's layout makes the
  // window their owner.
  column->addWidget(new MailPresetGallery(binding, false, {}));
  column->addWidget(new MailPresetGallery(binding, true, {}));
  column->addWidget(new MailInspector(binding, modeBinding));
  row->addLayout(column);
  auto* preview = new MailPreview(clock, desktop.motion(), Renderers{}, MailArtwork::shared());
  preview->setFixedSize(180, 180);
  preview->setSide(128);
  // The preview takes copies of the options and the mode; the panels' bindings do not reach it.
  preview->setOptions(options);
  preview->setMode(mode);
  row->addWidget(preview, 0, Qt::AlignTop);
  preview->badge()->setState({.count = 3, .effect = BadgeEffect::glow, .heat = 1});
  window.resize(560, 520);
  window.move(40, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Half way through the arrival the frame is 60 and the highlight is at its strongest.
  clock.advance(1);
  preview->tick();
  // Lets the event loop run so that the pending repaints reach the display before it is captured.
  QTest::qWait(150);
  testing::keepScreenshot(window.frameGeometry().adjusted(-5, -5, 5, 5), "mail-panes");
}

}  // namespace
}  // namespace kd
