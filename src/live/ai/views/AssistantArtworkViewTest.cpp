/*
 * Checks which cell the view shows, using a strip whose cells are told apart by their red value
 * and a clock moved by hand. Reading one pixel of the painted view therefore gives the number of
 * the cell. The expected cells follow from 60 cells in a period of 2 seconds, which makes 30 cells
 * a second.
 */
#include "live/ai/views/AssistantArtworkView.h"

#include "platform/MediaTime.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

// A 60-cell strip of 2-pixel cells, cell k filled with red k.
std::shared_ptr<const AssistantArtworkFrames> numberedFrames() {
  // The sheet gets 2 pixels per cell in both directions, and cell k lies in column k % columns of
  // row k / columns. Pixels past the last cell stay clear.
  const StripGeometry g = stripGeometry(ThinkingStrip::Surface::editor, false);
  QImage sheet(2 * g.columns, 2 * g.rows, QImage::Format_RGBA8888_Premultiplied);
  sheet.fill(Qt::transparent);
  for (int k = 0; k < g.frameCount; ++k) {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) sheet.setPixel(2 * (k % g.columns) + x, 2 * (k / g.columns) + y, qRgba(k, 0, 0, 255));
    }
  }
  return std::make_shared<AssistantArtworkFrames>(ThinkingStrip{sheet, 2, g.columns, g.rows, g.frameCount});
}

// Paints the view off screen and reads its middle. A cell has a single colour, so scaling it up to
// the view leaves its red value unchanged.
int paintedRed(AssistantArtworkView& view) { return qRed(view.grab().toImage().pixel(5, 5)); }

class AssistantArtworkViewTest : public ::testing::Test {
 protected:
  AssistantArtworkViewTest() { view_.resize(10, 10); }

  // Declared before the view, which keeps a reference to the clock and so must be destroyed first.
  platform::ManualClock clock_{0};
  AssistantArtworkView view_{clock_};
};

TEST_F(AssistantArtworkViewTest, FramesListEveryCellAndEndAtOne) {
  const auto frames = numberedFrames();
  ASSERT_EQ(frames->cells().size(), 60u);
  EXPECT_EQ(frames->cells()[59], frames->strip().contentsRect(59));
  // One more key time than cells: entry k is k / 60, so entry 30 is 0.5 and the last one closes
  // the period at 1.
  ASSERT_EQ(frames->keyTimes().size(), 61u);
  EXPECT_EQ(frames->keyTimes()[30], 0.5);
  EXPECT_EQ(frames->keyTimes().back(), 1.0);
}

TEST_F(AssistantArtworkViewTest, PlaysTheCellOfTheUptimePhase) {
  ASSERT_TRUE(view_.play(numberedFrames()));
  struct Case {
    double uptime;
    int cell;
  };
  // Uptime 2.5 is 0.5 into the second period, so cell 15; 7.99 is 1.99 into the fourth, and 1.99
  // times 30 is 59.7, so cell 59.
  for (const Case c : {Case{1, 30}, Case{2.5, 15}, Case{7.99, 59}}) {
    clock_.set(c.uptime);
    EXPECT_EQ(view_.shownCell(), c.cell) << c.uptime;
    EXPECT_EQ(paintedRed(view_), c.cell) << c.uptime;
  }
}

TEST_F(AssistantArtworkViewTest, ViewsStartedApartShowTheSameCell) {
  const auto frames = numberedFrames();
  clock_.set(100.3);
  view_.play(frames);
  clock_.advance(0.77);
  AssistantArtworkView later(clock_);
  later.resize(10, 10);
  later.play(frames);
  // The second view started 0.77 seconds later, so a phase counted from the start would keep the
  // two apart at these steps.
  for (int step = 0; step < 12; ++step) {
    clock_.advance(0.137);
    EXPECT_EQ(paintedRed(view_), paintedRed(later)) << step;
  }
}

TEST_F(AssistantArtworkViewTest, PlayRestartsOnlyForAnotherInstance) {
  EXPECT_FALSE(view_.play(nullptr)) << "nothing played, nothing to stop";
  const auto frames = numberedFrames();
  ASSERT_TRUE(view_.play(frames));
  QImage still(4, 4, QImage::Format_ARGB32_Premultiplied);
  still.fill(Qt::green);
  view_.setImage(still);
  EXPECT_TRUE(view_.play(frames));
  EXPECT_EQ(view_.image(), still) << "the same instance changes nothing";
  // The same strip in a new object: what counts is the instance, not equal content.
  const auto equal = std::make_shared<AssistantArtworkFrames>(frames->strip());
  clock_.set(0.5);
  EXPECT_TRUE(view_.play(equal));
  EXPECT_TRUE(view_.image().isNull()) << "another instance starts afresh";
  EXPECT_EQ(view_.playback(), equal);
  EXPECT_EQ(view_.shownCell(), 15);
  EXPECT_FALSE(view_.play(nullptr));
  EXPECT_EQ(view_.shownCell(), std::nullopt);
}

TEST_F(AssistantArtworkViewTest, AFirstFrameStopsPlayingAndShowsTheCurrentCell) {
  const auto frames = numberedFrames();
  view_.play(frames);
  clock_.set(1.5);
  view_.showFirstFrame(*frames, 7);
  EXPECT_EQ(view_.playback(), nullptr);
  EXPECT_EQ(view_.openingShown(), 7u);
  // 1.5 seconds times 30 cells a second is cell 45.
  EXPECT_EQ(qRed(view_.image().pixel(0, 0)), 45);
  // A playing view would have moved on to around cell 57 by now.
  clock_.set(1.9);
  EXPECT_EQ(paintedRed(view_), 45) << "a still, not playing";
}

}  // namespace
}  // namespace kd
