/*
 * Checks which target answers first, by running a table of held keys and targets through
 * finishInteraction.
 */
#include "finish/FinishInteraction.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

// Gives a fixed answer; nullopt plays a target that exists but finds nothing.
class Target : public NativeTileTarget {
 public:
  explicit Target(std::optional<TileInteraction> answer) : answer_(answer) {}
  std::optional<TileInteraction> nativeInteraction() const override { return answer_; }

 private:
  std::optional<TileInteraction> answer_;
};

TEST(FinishInteraction, TheSwitcherAnswersFirstWhileCommandIsHeld) {
  // The two differ in both area and selection, so the result tells which target answered.
  const TileInteraction tile{QRectF(10, 900, 64, 64), false};
  const TileInteraction button{QRectF(500, 400, 120, 120), true};
  // The lost targets test an empty answer, which takes another path than a null pointer.
  const Target dock(tile), switcher(button), lostDock(std::nullopt), lostSwitcher(std::nullopt);
  const struct {
    Qt::KeyboardModifiers modifiers;
    const NativeTileTarget* dock;
    const NativeTileTarget* switcher;
    TileInteraction expected;
  } cases[] = {
      {Qt::ControlModifier, &dock, &switcher, button},
      {Qt::ControlModifier | Qt::ShiftModifier, &dock, &switcher, button},
      {Qt::ControlModifier, &dock, &lostSwitcher, tile},
      {Qt::ControlModifier, &dock, nullptr, tile},
      {Qt::NoModifier, &dock, &switcher, tile},
      {Qt::AltModifier, &dock, &switcher, tile},
      {Qt::NoModifier, nullptr, &switcher, TileInteraction{}},
      {Qt::ControlModifier, &lostDock, &lostSwitcher, TileInteraction{}},
      {Qt::ControlModifier, nullptr, nullptr, TileInteraction{}},
  };
  for (const auto& c : cases) {
    const TileInteraction got = finishInteraction(c.dock, c.switcher, c.modifiers);
    // The message prints the keys and which targets were present, since all rows share this one
    // check.
    EXPECT_EQ(got, c.expected) << int(c.modifiers) << " " << (c.dock != nullptr) << (c.switcher != nullptr);
  }
}

}  // namespace
}  // namespace kd
