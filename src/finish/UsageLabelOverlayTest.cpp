/*
 * Steps an overlay through resting and hovering at fixed times and checks its label sets, fade
 * opacity and reuse of composites. Time is passed in with each call, so the fade is tested without
 * waiting. Equal cache keys show that a composite was reused, while equal images only show the
 * same pixels. Each Surface keeps its hover clock and last composite between calls, so the calls
 * within a test depend on their order.
 */
#include "finish/UsageLabelOverlay.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

using testing::filledImage;

// A fixed moment from which the deadline, the countdown and the frame times are counted.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
const QImage kBase = filledImage(256, 256, 0xffffffff);
const std::optional<WeeklyCountdown> kCountdown = WeeklyCountdown::make(kNow.addSecs(3 * 3600 + 25 * 60), kNow);

// The percentage shown on hover, the countdown always.
Style hoverStyle() {
  Style style;
  style.percentageVisibility = UsageVisibility::hover;
  style.resetVisibility = UsageVisibility::always;
  style.countdownMode = CountdownMode::label;
  return style;
}

struct Surface {
  UsageLabelOverlay overlay;
  QImage frame = filledImage(256, 256, 0xff203040);

  QImage render(const Style& style, bool interacting, double seconds, int side = 256) {
    // Usage, deadline and countdown are the same in each call, so only style, hovering, time, side
    // and frame can change the outcome.
    return overlay.render(frame, kBase, style, 42, kNow.addSecs(3 * 3600), kCountdown, interacting, side,
                          kNow.addMSecs(qint64(seconds * 1000)));
  }
};

TEST(UsageLabelOverlay, HoverLabelsFadeInOverTheLabelsThatAlwaysShow) {
  Surface s;
  const QImage resting = s.render(hoverStyle(), false, 0);
  // The countdown (bit 1, value 2) is both shown and steady, which makes 10.
  EXPECT_EQ(s.overlay.lastKey(), 2 + 4 * 2);
  EXPECT_EQ(s.overlay.lastOpacity(), 1);
  EXPECT_NE(resting, s.frame) << "the countdown shows";

  // The first interacting call starts the clock, so the fade stands at 0 here although the time is
  // 1 second.
  const QImage start = s.render(hoverStyle(), true, 1);
  EXPECT_EQ(s.overlay.lastKey(), 3 + 4 * 2);
  EXPECT_EQ(s.overlay.lastOpacity(), 0);
  EXPECT_EQ(start, resting) << "the fade starts from the labels at rest";

  // 60 of the 120 milliseconds have passed, so p is 0.5.
  const QImage halfway = s.render(hoverStyle(), true, 1.06);
  EXPECT_DOUBLE_EQ(s.overlay.lastOpacity(), 0.875) << "1 − (1 − 0.5)³";
  EXPECT_NE(halfway, start) << "the same frame, faded further";

  const QImage full = s.render(hoverStyle(), true, 1.12);
  EXPECT_EQ(s.overlay.lastOpacity(), 1);
  Style always = hoverStyle();
  always.percentageVisibility = UsageVisibility::always;
  Surface both;
  // A separate overlay that never fades supplies the reference, so the end of the cross-fade must
  // equal labels drawn directly.
  EXPECT_EQ(full, both.render(always, false, 0)) << "all labels at full strength";

  // Leaving stops the hover clock; coming back fades in again from the start.
  s.render(hoverStyle(), false, 2);
  s.render(hoverStyle(), true, 3);
  EXPECT_EQ(s.overlay.lastOpacity(), 0);
}

TEST(UsageLabelOverlay, ReduceMotionShowsHoverLabelsAtOnce) {
  UsageLabelOverlay overlay([] { return true; });
  overlay.render(filledImage(256, 256, 0xff203040), kBase, hoverStyle(), 42, kNow.addSecs(3 * 3600), kCountdown, true,
                 256, kNow);
  // Both labels shown and the countdown steady: 3 + 4 × 2. The opacity is full although no time
  // has passed since hovering began.
  EXPECT_EQ(overlay.lastKey(), 11);
  EXPECT_EQ(overlay.lastOpacity(), 1);
}

TEST(UsageLabelOverlay, CompositesAreKeptForTheSameFrameAndInputs) {
  Surface s;
  const QImage first = s.render(hoverStyle(), false, 0);
  // Half a second later neither the labels nor the opacity has changed, so the same composite
  // comes back.
  EXPECT_EQ(s.render(hoverStyle(), false, 0.5).cacheKey(), first.cacheKey());
  s.frame = s.frame.copy();
  EXPECT_NE(s.render(hoverStyle(), false, 0.5).cacheKey(), first.cacheKey()) << "a new frame object";

  // A new side renders the label layers anew, exactly as a fresh overlay would.
  const QImage small = s.render(hoverStyle(), false, 0, 128);
  EXPECT_EQ(small.size(), QSize(128, 128));
  // The smaller raster still measures what the frame measures, through its device pixel ratio.
  EXPECT_EQ(small.deviceIndependentSize(), QSizeF(256, 256));
  Surface fresh;
  EXPECT_EQ(small, fresh.render(hoverStyle(), false, 0, 128));
}

TEST(UsageLabelOverlay, WithoutVisibleLabelsTheFrameItselfComesBack) {
  Surface s;
  Style style;
  style.percentageVisibility = UsageVisibility::hover;
  // The percentage needs hovering and no countdown is set up, so no label shows and the frame is
  // returned uncopied.
  EXPECT_EQ(s.render(style, false, 0).cacheKey(), s.frame.cacheKey());
  style.percentageVisibility = UsageVisibility::never;
  EXPECT_EQ(s.render(style, true, 0).cacheKey(), s.frame.cacheKey());
}

TEST(UsageLabelOverlay, CompositeLaysTheOverlayOverTheScaledFrame) {
  const QImage frame = filledImage(4, 4, 0xff000000);
  // Premultiplied half-transparent red. Over opaque black it adds 0x80 to a red of 0, and the
  // alpha stays full, which gives 0xff800000.
  const QImage overlay = filledImage(2, 2, 0x80800000);
  const QImage out = UsageLabelOverlay::composite(frame, overlay, 2);
  ASSERT_EQ(out.size(), QSize(2, 2));
  EXPECT_EQ(out.deviceIndependentSize(), QSizeF(4, 4));
  EXPECT_EQ(testing::argbAt(out, 1, 1), 0xff800000u);
  EXPECT_TRUE(UsageLabelOverlay::composite(frame, overlay, 0).isNull());
  EXPECT_TRUE(UsageLabelOverlay::composite(QImage(), overlay, 2).isNull());
}

}  // namespace
}  // namespace kd
