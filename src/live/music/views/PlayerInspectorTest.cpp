/*
 * Exercises the inspector and the preview tile as real widgets over a feed whose answers each test
 * scripts. An action on a control goes through the fixture's editor, and the tests then read both
 * the editor's options and the control, so the two directions are checked together. Feed changes
 * are not announced, which is why the tests call refreshStatus() or tick() after changing the
 * script.
 */
#include "live/music/views/PlayerInspector.h"

#include "artwork/controls/PermissionCard.h"
#include "live/music/live/PlayerOptionsEditor.h"
#include "live/music/views/PlayerPreview.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace kd {
namespace {

// Answers from plain fields, so a test changes the player's state between two calls just by
// assigning to them. A null frame stands for a player without a cover.
struct ScriptedFeed final : PlayerFeed {
  void configure(const std::optional<QUrl>&) override {}
  QImage image(const PlayerOptions&) override { return frame; }
  std::optional<PlayerSnapshot> sharePlayback(const PlayerOptions&) override { return playback; }
  std::string status() const override { return text; }
  void requestAccess() override { ++accessRequests; }
  QImage frame;
  std::optional<PlayerSnapshot> playback;
  std::string text = "Waiting for a track";
  int accessRequests = 0;
};

class PlayerInspectorTest : public ::testing::Test {
 protected:
  // Replaces the whole option set in one change and flushes it. Called before an inspector is
  // built, so that its constructor already finds these values.
  PlayerOptions stored(PlayerOptions options) {
    editor.set([&](PlayerOptions& o) { o = options; });
    editor.flush();
    return options;
  }

  // The order matters: the editor is built on the feed and its callback appends to the saves, so
  // both are declared first and outlive it, as members are destroyed in reverse.
  ScriptedFeed feed;
  std::vector<PlayerOptions> saves;
  PlayerOptionsEditor editor{PlayerOptions(), feed, [this](const PlayerOptions& o) { saves.push_back(o); }};
};

TEST_F(PlayerInspectorTest, AppIconLeavesOnlyTheDockIconRow) {
  PlayerInspector inspector(editor, MusicPlayer::spotify, {});
  // A child of a window that was not shown reports isVisible() as false, so the visibility checks
  // below need this.
  inspector.show();
  EXPECT_TRUE(inspector.albumArt()->isChecked());
  EXPECT_TRUE(inspector.albumRows()->isVisible());
  inspector.appIcon()->click();
  EXPECT_EQ(editor.options().albumArtwork, false);
  EXPECT_FALSE(inspector.albumRows()->isVisible());
}

TEST_F(PlayerInspectorTest, PickersShowTheOptionsInEffect) {
  PlayerOptions older;
  // Just the two switches are set here, with no style or clock. The pickers must still name what
  // is in effect, "Cover edge" and "Elapsed", rather than stay blank.
  older.progress = true;
  older.time = true;
  stored(older);
  PlayerInspector inspector(editor, MusicPlayer::spotify, {});
  inspector.show();
  EXPECT_EQ(inspector.progress()->currentText(), "Cover edge");
  EXPECT_EQ(inspector.time()->currentText(), "Elapsed");
  EXPECT_EQ(inspector.size()->currentText(), "Medium");
  inspector.progressDisclosure()->click();
  EXPECT_TRUE(inspector.slider("Edge inset")->isVisible());
  EXPECT_FALSE(inspector.slider("Sides")->isVisible());

  inspector.progress()->setCurrentIndex(2);
  // Qt emits activated() for a user's choice, not for setCurrentIndex(), so the test sends it by
  // hand to make the picker write.
  emit inspector.progress()->activated(2);
  EXPECT_EQ(editor.options().progressStyle, ProgressStyle::bar);
  EXPECT_TRUE(inspector.slider("Sides")->isVisible());
  EXPECT_TRUE(inspector.slider("Bottom")->isVisible());
  EXPECT_FALSE(inspector.slider("Edge inset")->isVisible());
}

TEST_F(PlayerInspectorTest, SlidersStoreWholePoints) {
  PlayerOptions options;
  options.progressStyle = ProgressStyle::both;
  options.progressPadding = 2;
  stored(options);
  PlayerInspector inspector(editor, MusicPlayer::spotify, {});
  // The expected numbers fit slider steps of a tenth of a point: 36 is 3.6, which is stored and
  // shown as 4, and 60 below gives 6.
  inspector.slider("Thickness")->setValue(36);
  EXPECT_EQ(editor.options().progressThickness, 4);
  EXPECT_EQ(inspector.sliderValue("Thickness")->text(), "4");

  // The bar's bottom inset, which followed the padding, is pinned before the padding moves.
  inspector.slider("Edge inset")->setValue(60);
  // 2 is the padding from before the move; without the pin the bar would have followed it to 6.
  EXPECT_EQ(editor.options().barBottomInset, 2);
  EXPECT_EQ(editor.options().progressPadding, 6);
}

TEST_F(PlayerInspectorTest, StatusOrAutomationCard) {
  PlayerInspector inspector(editor, MusicPlayer::spotify, {});
  inspector.show();
  EXPECT_EQ(inspector.status()->text(), "Waiting for a track");
  EXPECT_TRUE(inspector.sampleNote()->isVisible());
  EXPECT_EQ(inspector.card(), nullptr);

  // Nothing but the feed's text changes, so the text alone must swap the status label for the
  // card.
  feed.text = "Allow Automation to read Spotify playback.";
  inspector.refreshStatus();
  EXPECT_FALSE(inspector.status()->isVisible());
  ASSERT_NE(inspector.card(), nullptr);
  EXPECT_EQ(inspector.card()->statusText(), "Access needed");
  EXPECT_EQ(inspector.card()->detail(),
            "Let Kaleidrop read Spotify’s current track to show its album cover. Kaleidrop asks the player "
            "itself, and no permission prompt appears. You can keep editing the sample artwork without "
            "connecting.");
  // value(0) gives null for an empty list where an index would be out of range, so a card without
  // buttons fails the next check instead of crashing.
  QPushButton* connect = inspector.card()->buttons().value(0);
  ASSERT_NE(connect, nullptr);
  EXPECT_EQ(connect->text(), "Connect Spotify");
  connect->click();
  EXPECT_EQ(feed.accessRequests, 1);
  // The whole section with both details open, kept to be looked at.
  editor.set(&PlayerOptions::clock, PlayerTime::remaining);
  inspector.progressDisclosure()->click();
  inspector.timeDisclosure()->click();
  // Opening the details posts layout requests; they have to run before sizeHint() counts the new
  // rows.
  QCoreApplication::processEvents();
  inspector.resize(360, inspector.sizeHint().height());
  QDir().mkpath(KD_TEST_ARTIFACTS);
  inspector.grab().save(QStringLiteral(KD_TEST_ARTIFACTS "/player-inspector.png"));

  feed.text = "Connected";
  feed.playback = PlayerSnapshot{"Song", "Band", 1, 100, true};
  inspector.refreshStatus();
  // The card must be gone, not merely hidden, since card() promises null when no access is needed.
  EXPECT_EQ(inspector.card(), nullptr);
  EXPECT_EQ(inspector.status()->text(), "Connected");
  EXPECT_FALSE(inspector.sampleNote()->isVisible());
}

TEST_F(PlayerInspectorTest, PreviewTurnsDiscsOftenAndKeepsTheSidebarOffTheSample) {
  const QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
  PlayerPreview stage(QImage(), true, editor, 128);
  PlayerPreview sidebar(icon, false, editor, 32);
  EXPECT_EQ(stage.interval(), 1000);
  // The idle image given to the stage is null, so this frame can come only from the editor's
  // preview.
  EXPECT_FALSE(stage.frame().isNull());
  // Equal cache keys mean the same shared image, not just similar pixels. The feed has no frame
  // yet, so the sidebar falls back to its icon.
  EXPECT_EQ(sidebar.frame().cacheKey(), icon.cacheKey());
  editor.set(&PlayerOptions::template_, CoverTemplate::turntable);
  EXPECT_EQ(stage.interval(), 50);

  feed.frame = QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
  sidebar.tick();
  EXPECT_EQ(sidebar.frame().cacheKey(), feed.frame.cacheKey());
  // An app's editor can go before its thumbnail does: the icon shows again.
  auto gone = std::make_unique<PlayerOptionsEditor>(PlayerOptions(), feed, [](const PlayerOptions&) {});
  // The feed still has its frame, so this tile starts on the cover, and its return to the icon can
  // come only from losing the editor.
  PlayerPreview orphan(icon, false, *gone, 32);
  gone.reset();
  orphan.tick();
  EXPECT_EQ(orphan.frame().cacheKey(), icon.cacheKey());
}

}  // namespace
}  // namespace kd
