/*
 * Drives the preview animations without real time or real rendering. A manual clock and a queue of
 * pauses stand behind the scheduler, and render requests are only collected, so a test decides
 * when each strip arrives by calling the stored callback itself. The tests then step the clock to
 * just before and just after a deadline and look at what is still playing.
 */
#include "editor/PreviewAnimations.h"

#include "live/ai/strip/ThinkingStrip.h"
#include "platform/MediaTime.h"

#include <gtest/gtest.h>

#include <map>

namespace kd {
namespace {

// Pauses on a manual clock: advancing it runs what fell due, in time order.
class Pauses {
 public:
  explicit Pauses(platform::ManualClock& clock) : clock_(clock) {}
  PreviewAnimations::Schedule schedule() {
    return [this](double seconds, std::function<void()> run) { due_.emplace(clock_.mediaTime() + seconds, run); };
  }
  void advance(double seconds) {
    const double until = clock_.mediaTime() + seconds;
    // The small tolerance lets a pause run when rounding puts its due time a hair past the target.
    while (!due_.empty() && due_.begin()->first <= until + 1e-9) {
      // The entry is copied and erased before it runs, because the callback may schedule further
      // pauses into the same map.
      auto [at, run] = *due_.begin();
      due_.erase(due_.begin());
      // The clock stands at the due time during the call, so a pause scheduled from inside it
      // counts from there and can still fall due in this advance.
      clock_.set(at);
      run();
    }
    clock_.set(until);
  }

 private:
  platform::ManualClock& clock_;
  std::multimap<double, std::function<void()>> due_;
};

class PreviewAnimationsTest : public ::testing::Test {
 protected:
  PreviewAnimationsTest() { context_.style.hidesUsage = false; }

  // Members are built in this order: the animations take the clock and the scheduler, so both must
  // be declared before them.
  platform::ManualClock clock_{100};
  Pauses pauses_{clock_};
  std::vector<std::function<void(std::shared_ptr<const ThinkingStrip>)>> renders_;
  PreviewAnimations animations_{clock_, pauses_.schedule(),
                                [this](const Style&, auto done) { renders_.push_back(std::move(done)); }};
  PreviewAnimations::UsageContext context_{.hasBase = true};
};

std::shared_ptr<const ThinkingStrip> someStrip() {
  auto strip = std::make_shared<ThinkingStrip>();
  strip->frameCount = 60;
  return strip;
}

// The changes start at 100 and 100.5, so their pauses end at 100.9 and 101.4. The clock stops at
// 101.0, 101.39 and 101.41, and only the last stop finds the transition gone.
TEST_F(PreviewAnimationsTest, OnlyTheNewestUsageChangeIsClearedByItsOwnPause) {
  animations_.playUsage(10, 20, true, context_);
  ASSERT_TRUE(animations_.usageMotion());
  pauses_.advance(0.5);
  animations_.playUsage(20, 30, true, context_);
  pauses_.advance(0.5);  // the first pause ends: not its transition any more
  ASSERT_TRUE(animations_.usageMotion());
  EXPECT_EQ(animations_.usageMotion()->to, 30);
  pauses_.advance(0.39);
  EXPECT_TRUE(animations_.usageMotion());
  pauses_.advance(0.02);  // 0.9 s after the second began
  EXPECT_FALSE(animations_.usageMotion());
}

TEST_F(PreviewAnimationsTest, UsageChangesThatDoNotPlay) {
  struct Case {
    const char* name;
    bool restored, reduceMotion, hidesUsage;
    std::optional<double> to;
  };
  const Case cases[] = {{"same value", false, false, false, 10},
                        {"no target", false, false, false, std::nullopt},
                        {"restored", true, false, false, 50},
                        {"reduce motion", false, true, false, 50},
                        {"usage hidden", false, false, true, 50}};
  // Each case trips one condition; the rest of the context would let the change play.
  for (const Case& c : cases) {
    PreviewAnimations::UsageContext context = context_;
    context.restored = c.restored;
    context.reduceMotion = c.reduceMotion;
    context.style.hidesUsage = c.hidesUsage;
    animations_.playUsage(10, c.to, false, context);
    EXPECT_FALSE(animations_.usageMotion()) << c.name;
    EXPECT_FALSE(animations_.waterRamp()) << c.name;
  }
  // Water plays a ramp of the shown share instead.
  context_.style.waterEnabled = true;
  // With the remaining share shown, 10 and 40 percent used become 90 and 60 percent, hence a ramp
  // from 0.9 to 0.6.
  context_.style.showsRemaining = true;
  animations_.playUsage(10, 40, false, context_);
  EXPECT_FALSE(animations_.usageMotion());
  ASSERT_TRUE(animations_.waterRamp());
  EXPECT_FLOAT_EQ(animations_.waterRamp()->from, 0.9F);
  EXPECT_FLOAT_EQ(animations_.waterRamp()->to, 0.6F);
}

TEST_F(PreviewAnimationsTest, ABurstOfThinkingRequestsRendersOnce) {
  const Style style = context_.style;
  const auto current = [&] { return style; };
  animations_.playThinking(style, current);
  pauses_.advance(0.03);
  animations_.playThinking(style, current);
  // Now at 100.095 both pauses have ended, but the first belongs to an older generation and asks
  // for no render.
  pauses_.advance(0.065);
  ASSERT_EQ(renders_.size(), 1U);
  renders_[0](someStrip());
  EXPECT_TRUE(animations_.strip());
  EXPECT_EQ(animations_.stripStarted(), clock_.mediaTime());
  // The 4 s count from the strip's arrival, not from the request: it is still there after 3.9 s
  // and gone after 4.1 s.
  pauses_.advance(3.9);
  EXPECT_TRUE(animations_.strip());
  pauses_.advance(0.2);
  EXPECT_FALSE(animations_.strip());
}

TEST_F(PreviewAnimationsTest, AStripForAnOldStyleOrAfterAUsageChangeIsDropped) {
  Style current = context_.style;
  animations_.playThinking(current, [&] { return current; });
  pauses_.advance(0.1);
  // The request holds a copy of the old style, while the callback reads this variable by reference
  // and so sees the change.
  current.thinkingTint = AnimationTint{};
  current.hue = 40;
  renders_.at(0)(someStrip());
  EXPECT_FALSE(animations_.strip()) << "the style changed while it rendered";

  animations_.playThinking(current, [&] { return current; });
  pauses_.advance(0.1);
  // The style is unchanged this time; the raised generation alone rejects the strip.
  animations_.playUsage(10, 20, false, context_);
  renders_.at(1)(someStrip());
  EXPECT_FALSE(animations_.strip()) << "a usage change ends the thinking preview";
  // Dropped results return before the counter is raised.
  EXPECT_EQ(animations_.stripsRendered(), 0);
}

}  // namespace
}  // namespace kd
