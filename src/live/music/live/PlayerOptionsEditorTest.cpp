/*
 * Exercises the editor with real timers and a feed whose frame the test sets by hand. The save
 * callback records each saved value with its time, so tests can count saves and measure the wait
 * since the last change. Previews are compared by QImage::cacheKey(), which tells whether two
 * images share the same data.
 */
#include "live/music/live/PlayerOptionsEditor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <vector>

namespace kd {
namespace {

struct LiveFeed final : PlayerFeed {
  void configure(const std::optional<QUrl>&) override {}
  QImage image(const PlayerOptions&) override { return frame; }
  std::optional<PlayerSnapshot> sharePlayback(const PlayerOptions&) override { return std::nullopt; }
  std::string status() const override { return {}; }
  void requestAccess() override {}
  QImage frame;
};

class PlayerOptionsEditorTest : public ::testing::Test {
 protected:
  LiveFeed feed;
  std::vector<PlayerOptions> saves;
  std::vector<qint64> savedAt;
  QElapsedTimer clock;
  // Declared last, since it takes feed by reference and its callback writes to the lists above.
  PlayerOptionsEditor editor{PlayerOptions(), feed, [this](const PlayerOptions& options) {
                               saves.push_back(options);
                               savedAt.push_back(clock.elapsed());
                             }};
};

TEST_F(PlayerOptionsEditorTest, ABurstOfChangesSavesOnceAfterTheLast) {
  clock.start();
  qint64 lastChange = 0;
  // Changes come about 100 ms apart, within the 200 ms delay, so each restarts the wait; otherwise
  // a save would arrive about 200 ms after the first.
  for (const double thickness : {5.0, 6.0, 7.0}) {
    if (thickness > 5) QTest::qWait(100);
    editor.set(&PlayerOptions::progressThickness, thickness);
    lastChange = clock.elapsed();
  }
  EXPECT_TRUE(saves.empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !saves.empty(); }, 5000));
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].progressThickness, 7.0);
  EXPECT_GE(savedAt[0] - lastChange, PlayerOptionsEditor::kSaveDelayMs);
  QTest::qWait(PlayerOptionsEditor::kSaveDelayMs + 50);
  EXPECT_EQ(saves.size(), 1u);
}

TEST_F(PlayerOptionsEditorTest, AnUnchangedValueChangesNothing) {
  int published = 0;
  QObject::connect(&editor, &PlayerOptionsEditor::optionsChanged, [&] { ++published; });
  // Both values are the defaults, so the edited copy equals the original and no save waits for
  // flush().
  editor.set(&PlayerOptions::template_, CoverTemplate::sleeve);
  editor.set(&PlayerOptions::progress, true);
  EXPECT_EQ(published, 0);
  EXPECT_FALSE(editor.savePending());
  editor.flush();
  EXPECT_TRUE(saves.empty());
}

TEST_F(PlayerOptionsEditorTest, FlushSavesAtOnceAndOnlyOnce) {
  editor.set(&PlayerOptions::template_, CoverTemplate::vinyl);
  editor.flush();
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].template_, CoverTemplate::vinyl);
  // Longer than the delay, so a timer left running by flush() would show up as a second save.
  QTest::qWait(PlayerOptionsEditor::kSaveDelayMs + 50);
  EXPECT_EQ(saves.size(), 1u);
}

TEST_F(PlayerOptionsEditorTest, PreviewShowsTheLiveFrameElseTheSampleAlbum) {
  ASSERT_FALSE(PlayerOptionsEditor::sampleCover().isNull());
  const QImage sample = editor.previewImage();
  ASSERT_FALSE(sample.isNull());
  // Kept while the options stay the same; a change draws anew.
  EXPECT_EQ(editor.previewImage().cacheKey(), sample.cacheKey());
  editor.set(&PlayerOptions::template_, CoverTemplate::jewel);
  EXPECT_NE(editor.previewImage().cacheKey(), sample.cacheKey());

  feed.frame = QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(editor.previewImage().cacheKey(), feed.frame.cacheKey());
  // Without a live frame the sample would return; albumArtwork false suppresses it as well.
  feed.frame = QImage();
  editor.set(&PlayerOptions::albumArtwork, false);
  EXPECT_TRUE(editor.previewImage().isNull());
}

}  // namespace
}  // namespace kd
