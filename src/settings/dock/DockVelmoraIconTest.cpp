#include "settings/dock/DockVelmoraIcon.h"

#include "platform/DockSceneFixture.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/StandInSystem.h"
#include "settings/AppIconDefaults.h"
#include "settings/AppIconRewards.h"
#include "shaders/gating/ShaderVisibility.h"
#include "shaders/render/ShaderEngine.h"
#include "testing/TestFolder.h"

#include <QGuiApplication>
#include <QTest>
#include <QtMath>

#include <gtest/gtest.h>

namespace kd {
namespace {

constexpr std::uint64_t kCommand = 0x100000;

// An own icon over the stand-in desktop and tile of `standIn`, always seen.
DockVelmoraIconServices standInServices(
    platform::StandInSystem& standIn, UserDefaults& defaults, const AppIconRewards& rewards, AppIconArtwork& artwork,
    std::function<void(const QImage&)> setWindowIcon = [](const QImage&) {}) {
  // The icon keeps references to these objects, so each must outlive it. The constant answer of
  // surfaceVisible makes every tick try to draw; the fixture puts a real check in its place.
  return {.defaults = defaults,
          .rewards = rewards,
          .clock = standIn.clock,
          .motion = standIn.desktop.motion(),
          .tile = standIn.ownTile,
          .surfaceVisible = [](double) { return true; },
          .setWindowIcon = std::move(setWindowIcon),
          .engine = ShaderEngine::shared(),
          .artwork = artwork};
}

// Member order matters: `icon` comes last, so the objects it refers to are made before it and
// destroyed after it. It starts with no Dock, no Command and Reduce Motion off.
class DockVelmoraIconTest : public ::testing::Test {
 protected:
  DockVelmoraIconTest() { setDesktop(false, false, false); }

  // A trusted desktop with or without its Dock on screen, Command held or not.
  void setDesktop(bool dock, bool command, bool reduceMotion) {
    // The scene is parsed anew at each call, so nothing set earlier, such as a cleared `trusted`,
    // carries over.
    platform::DesktopState state = platform::parseDesktopState(platform::testing::kDockScene);
    if (!dock) {
      state.applications.clear();
      state.frontmost.reset();
    }
    state.modifierFlags = command ? kCommand : 0;
    state.reduceMotion = reduceMotion;
    standIn.desktop.setState(state);
    // Pending events run here, before the test looks at the icon.
    QCoreApplication::processEvents();
  }
  // Replaces the rewards object, while the fixture's icon keeps its reference to the former one. A
  // test that calls this must therefore make its own icon afterwards and leave `icon` alone.
  void unlock(std::initializer_list<const char*> styles) {
    AppIconProgress progress;
    for (const char* style : styles) progress.unlocked.insert(style);
    defaults.set(kAppIconProgressKey, encodeProgress(progress));
    rewards = std::make_unique<AppIconRewards>(defaults);
  }
  // One firing of the tile's timer, a little later than the last.
  void tick() {
    // 0.2 s is about six frames at 30 a second, so a tick that may draw finds a new frame.
    standIn.clock.advance(0.2);
    ASSERT_TRUE(icon.animation());
    emitTimeout(*icon.animation());
  }
  static void emitTimeout(const QTimer& timer) {
    // Called through the meta-object with a direct connection, so the icon's handler has finished
    // when this returns. The cast is needed because animation() hands out a const timer.
    QMetaObject::invokeMethod(const_cast<QTimer*>(&timer), "timeout", Qt::DirectConnection);
  }
  // 0 stands for no window icon set yet.
  qint64 windowIcon() const { return windowIcons.empty() ? 0 : windowIcons.back().cacheKey(); }

  testing::TestFolder folder;
  platform::StandInSystem standIn{folder.path()};
  UserDefaults defaults{folder.file("defaults.json")};
  std::unique_ptr<AppIconRewards> rewards = std::make_unique<AppIconRewards>(defaults);
  ShaderVisibility visibility{standIn.desktop.accessibility(), standIn.desktop.runningApplications(),
                              standIn.desktop.dockLayout(),
                              [] { return std::vector<QRectF>{QRectF(0, 0, 1600, 1200)}; }, standIn.clock};
  AnimationSurfaces surfaces{visibility, standIn.desktop.input(), standIn.desktop.trust()};
  AppIconArtwork artwork;
  std::vector<QImage> windowIcons;
  DockVelmoraIcon icon{[this] {
    DockVelmoraIconServices services = standInServices(standIn, defaults, *rewards, artwork,
                                                       [this](const QImage& image) { windowIcons.push_back(image); });
    services.surfaceVisible = [this](double now) { return surfaces.animationSurfaceVisible(now); };
    return services;
  }()};
};

// The rewards an icon reads are fixed at its making; these tests make their own.
class SelectedStyle : public DockVelmoraIconTest {};

// Each row stores a choice and the earlier switch, or leaves them out, and unlocks some rewards.
// "Animated" with a capital is no known choice, so the switch decides, while "ink" outranks the
// same switch. "studyMarble" is unlocked by "marble" and not by "stone".
TEST_F(SelectedStyle, ChoiceThenLegacySwitchThenAnimation) {
  const struct {
    std::optional<std::string> choice;
    std::optional<bool> legacy;
    std::initializer_list<const char*> unlocked;
    AppIconStyle shown;
  } cases[] = {
      {{}, {}, {}, AppIconStyle::animated},
      {{}, false, {}, AppIconStyle::original},
      {{}, true, {}, AppIconStyle::animated},
      {"Animated", false, {}, AppIconStyle::original},
      {"ink", false, {}, AppIconStyle::ink},
      {"prism", {}, {}, AppIconStyle::glass},
      {"prism", {}, {"prism"}, AppIconStyle::prism},
      {"studyMarble", {}, {"marble"}, AppIconStyle::marble},
      {"studyMarble", {}, {"stone"}, AppIconStyle::glass},
      {"studyPaper", {}, {}, AppIconStyle::glass},
  };
  for (const auto& c : cases) {
    // Both keys are removed first, since an absent value is a case of its own and a leftover from
    // the row before would hide it.
    defaults.remove(kAppIconStyleKey.name);
    defaults.remove(kAnimateAppIconKey.name);
    if (c.choice) defaults.set(kAppIconStyleKey, *c.choice);
    if (c.legacy) defaults.set(kAnimateAppIconKey, *c.legacy);
    unlock(c.unlocked);
    EXPECT_EQ(selectedAppIconStyle(defaults, *rewards), c.shown) << c.choice.value_or("-");
  }
}

// The original style passes a null picture to setApplicationIcon(), which sends the idle icon to
// the windows. As no timer ever ran, the tile is never touched.
TEST_F(DockVelmoraIconTest, TheLegacyFalseShowsTheIdleIconWithoutATile) {
  defaults.set(kAnimateAppIconKey, false);
  icon.refreshDockAnimation();
  EXPECT_EQ(icon.appliedStyle(), AppIconStyle::original);
  EXPECT_EQ(windowIcon(), artwork.idle().cacheKey());
  EXPECT_FALSE(icon.animation());
  EXPECT_TRUE(standIn.ownTile.content().isNull());
}

TEST_F(DockVelmoraIconTest, ReduceMotionAndCustomArtworkStopTheTile) {
  setDesktop(true, false, true);
  icon.refreshDockAnimation();
  EXPECT_FALSE(icon.animation());
  // The cached still is returned as a copy that shares its data, so the keys are equal.
  EXPECT_EQ(windowIcon(), artwork.still(AppIconStyle::animated).cacheKey()) << "the first frame as the still";
  EXPECT_EQ(standIn.ownTile.redraws(), 0);

  // Reduce Motion off: the tile starts and the window icon is left as it is.
  const std::size_t iconsSet = windowIcons.size();
  // No refresh is called here: the first refreshDockAnimation() subscribed to motion changes, and
  // that subscription runs it again. The applied style is already the animated one, so only the
  // tile is started.
  setDesktop(true, false, false);
  ASSERT_TRUE(icon.animation());
  EXPECT_EQ(windowIcons.size(), iconsSet);
  EXPECT_FALSE(standIn.ownTile.content().isNull());

  // Refreshed again unchanged: the same timer, no redraw.
  const QTimer* timer = icon.animation();
  const int redraws = standIn.ownTile.redraws();
  // setDockActive() returns early while a timer exists, so neither the timer nor the tile's
  // picture is replaced.
  icon.refreshDockAnimation();
  EXPECT_EQ(icon.animation(), timer);
  EXPECT_EQ(standIn.ownTile.redraws(), redraws);

  // The setter only stores the flag; the tile stops at the refresh that follows. That refresh also
  // clears the applied style, so the next one without custom artwork goes the full way and sets
  // the window icon again.
  icon.setHasCustomArtwork(true);
  icon.refreshDockAnimation();
  EXPECT_FALSE(icon.animation());
  EXPECT_FALSE(icon.appliedStyle());
  EXPECT_TRUE(standIn.ownTile.content().isNull());
  // setDockActive() checks the flag itself, so a direct call cannot start the tile either.
  icon.setDockActive(true);
  EXPECT_FALSE(icon.animation()) << "custom artwork keeps the tile still";
  icon.setHasCustomArtwork(false);
  icon.refreshDockAnimation();
  EXPECT_TRUE(icon.animation());
  EXPECT_EQ(icon.appliedStyle(), AppIconStyle::animated);
}

TEST_F(DockVelmoraIconTest, TicksDrawOnlyWhileTheTileMayBeSeenAndOnlyNewFrames) {
  // The first frame is submitted before the timer starts and without asking whether the tile can
  // be seen, which gives the one redraw below.
  icon.refreshDockAnimation();
  const int start = standIn.ownTile.redraws();
  EXPECT_EQ(start, 1) << "one frame at once";
  tick();
  tick();
  EXPECT_EQ(standIn.ownTile.redraws(), start) << "no Dock, no switcher";
  // The tick itself slows the timer when it finds nothing visible, and a later visible tick sets
  // it back to 33 ms.
  EXPECT_GE(icon.animation()->interval(), 100) << "unseen, the timer only asks again now and then";
  platform::DesktopState untrusted = standIn.desktop.state();
  untrusted.trusted = false;
  standIn.desktop.setState(untrusted);
  tick();
  EXPECT_EQ(standIn.ownTile.redraws(), start) << "untrusted, but no Dock runs to show the tile";
  // This also restores trust, so the next redraw is owed to Command alone.
  setDesktop(false, true, false);
  tick();
  EXPECT_EQ(standIn.ownTile.redraws(), start + 1) << "Command held";
  EXPECT_LE(icon.animation()->interval(), 1000 / 30);
  setDesktop(true, false, false);
  tick();
  EXPECT_EQ(standIn.ownTile.redraws(), start + 2) << "the Dock on screen";
  EXPECT_EQ(icon.displayedImage().cacheKey(), standIn.ownTile.content().cacheKey());
  // The clock standing still gives the same frame, which is not drawn again.
  emitTimeout(*icon.animation());
  EXPECT_EQ(standIn.ownTile.redraws(), start + 2);

  // Stopping clears the tile and resets the window icon to null, for which displayedImage() gives
  // the idle icon.
  icon.setDockActive(false);
  EXPECT_TRUE(standIn.ownTile.content().isNull());
  EXPECT_EQ(icon.displayedImage().cacheKey(), artwork.idle().cacheKey());
}

// The tile's frames are cut at the pixels it shows, not at the full icon's 256 (120 of
// those held 31 MB), while the window icon keeps the full picture.
TEST_F(DockVelmoraIconTest, TheTileIsDrawnFromFramesOfItsOwnSize) {
  icon.refreshDockAnimation();
  // The same rounding up as in tileSide(): 128 points at a ratio of 1.25 give 160 pixels. The
  // match holds up to a ratio of 2, as frame() never cuts above 256.
  const int side = qCeil(128 * qGuiApp->devicePixelRatio());
  ASSERT_EQ(standIn.ownTile.size(), QSize(128, 128));
  EXPECT_EQ(standIn.ownTile.content().size(), QSize(side, side));
  ASSERT_FALSE(windowIcons.empty());
  EXPECT_EQ(windowIcons.back().size(), QSize(kAppIconSide, kAppIconSide));
}

TEST_F(DockVelmoraIconTest, AShaderStyleDrawsItsRenderersFrames) {
  unlock({"mixtape"});
  // Made after unlock(), so that it reads the rewards with mixtape in them.
  DockVelmoraIcon shaded(standInServices(standIn, defaults, *rewards, artwork,
                                         [this](const QImage& image) { windowIcons.push_back(image); }));
  defaults.set(kAppIconStyleKey, std::string("mixtape"));
  shaded.refreshDockAnimation();
  AppIconShaderRenderer* renderer = shaded.renderer(AppIconStyle::mixtape);
  ASSERT_TRUE(renderer);
  EXPECT_EQ(windowIcon(), renderer->still().cacheKey());
  // The first request has only just been sent, so the renderer hands back its still.
  EXPECT_EQ(standIn.ownTile.content().cacheKey(), renderer->still().cacheKey()) << "the still until a frame is done";
  // A finished frame reaches the tile on a later tick.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // 0.05 s is more than 1/30 s, so each pass may collect a finished frame and ask for the
        // next. The wait between passes gives the rendering real time to finish.
        standIn.clock.advance(0.05);
        emitTimeout(*shaded.animation());
        return standIn.ownTile.content().cacheKey() != renderer->still().cacheKey();
      },
      10000));
  EXPECT_EQ(shaded.renderer(AppIconStyle::mixtape), renderer) << "one renderer per style, kept";
  // Glass has no shader finish, so null is the normal answer here and not a failed attempt.
  EXPECT_FALSE(shaded.renderer(AppIconStyle::glass));
}

// Another style's renderer, made for a preview, goes when asked; the tile's stays.
TEST_F(DockVelmoraIconTest, OnlyTheSelectedStylesRendererOutlivesItsPreviews) {
  unlock({"mixtape", "wood"});
  DockVelmoraIcon shaded(standInServices(standIn, defaults, *rewards, artwork));
  defaults.set(kAppIconStyleKey, std::string("mixtape"));
  shaded.refreshDockAnimation();
  // image() returns the renderer's still, made once per renderer, so its key tells whether the
  // renderer is the same one.
  const qint64 selected = shaded.image(AppIconStyle::mixtape).cacheKey();
  const qint64 previewed = shaded.image(AppIconStyle::wood).cacheKey();
  EXPECT_EQ(shaded.image(AppIconStyle::wood).cacheKey(), previewed);
  shaded.forgetOtherRenderers();
  EXPECT_EQ(shaded.image(AppIconStyle::mixtape).cacheKey(), selected);
  EXPECT_NE(shaded.image(AppIconStyle::wood).cacheKey(), previewed) << "made anew";
}

TEST(AppIconShaderRenderer, ShaderTimeRocksFromItsStart) {
  const struct {
    AppIconStyle style;
    double seconds;
    float time;
  } cases[] = {
      {AppIconStyle::mixtape, 0, 0.45f},
      {AppIconStyle::mixtape, 3.14159265 / 1.4, 1.25f},
      {AppIconStyle::mixtape, 3 * 3.14159265 / 1.4, -0.35f},
      {AppIconStyle::prism, 0, 0.55f},
      {AppIconStyle::goldRush, 3.14159265 / 0.9, 0.95f},
      {AppIconStyle::brass, 3 * 3.14159265 / 0.9, 0.15f},
  };
  for (const auto& c : cases) EXPECT_NEAR(appIconShaderTime(c.style, c.seconds), c.time, 1e-5) << c.seconds;
}

TEST(AppIconShaderRenderer, OneRequestPerThirtiethAndNoneInFlight) {
  AppIconArtwork artwork;
  const auto renderer = AppIconShaderRenderer::make(AppIconStyle::stone, artwork, ShaderEngine::shared());
  ASSERT_TRUE(renderer);
  // This call sends the first request and returns the still, as no frame is done.
  EXPECT_EQ(renderer->frame(10).cacheKey(), renderer->still().cacheKey());
  EXPECT_EQ(renderer->lastRequest(), 10);
  renderer->frame(10.2);
  EXPECT_EQ(renderer->lastRequest(), 10) << "the first frame is still in flight";
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return renderer->frame(10.01).cacheKey() != renderer->still().cacheKey(); }, 10000));
  EXPECT_EQ(renderer->lastRequest(), 10) << "less than 1/30 s later";
  // 0.04 s after the last request is past 1/30 s, and the earlier frame has been collected, so
  // this one is accepted.
  renderer->frame(10.04);
  EXPECT_EQ(renderer->lastRequest(), 10.04);
}

// A preview's frames are rendered at the pixels it shows, beside the Dock tile's at the
// icon's full side; a frame under way when the side changes is still shown.
TEST(AppIconShaderRenderer, FramesAreRenderedAtTheSideAskedFor) {
  AppIconArtwork artwork;
  const auto renderer = AppIconShaderRenderer::make(AppIconStyle::mixtape, artwork, ShaderEngine::shared());
  ASSERT_TRUE(renderer);
  // The widths of the new pictures that one side's calls at `seconds` show after `shown`,
  // until one is `last` pixels across.
  const auto picturesUntil = [&](double seconds, int side, int last, qint64 shown) {
    std::vector<int> widths;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QImage& frame = renderer->frame(seconds, side);
          if (frame.cacheKey() != shown) widths.push_back(frame.width());
          shown = frame.cacheKey();
          return !widths.empty() && widths.back() == last;
        },
        10000));
    return widths;
  };
  const qint64 still = renderer->still().cacheKey();
  // The still stands in until the first frame, and as it is passed as `shown` it is not counted.
  EXPECT_EQ(picturesUntil(10, 76, 76, still), std::vector<int>{76});
  EXPECT_EQ(renderer->frame(10.01, 76).width(), 76);
  // The full side has its own request time, so it may ask at once although side 76 asked 0.01 s
  // before.
  EXPECT_EQ(picturesUntil(10.01, 0, kAppIconSide, still), std::vector<int>{kAppIconSide})
      << "the Dock tile's frames at their own pace";
  EXPECT_EQ(renderer->frame(10.02, kAppIconSide * 2).width(), kAppIconSide) << "never above the icon's side";

  const qint64 before = renderer->frame(11, 76).cacheKey();  // a new frame under way at 76
  // The frame at 76 is collected and shown before a target of 50 takes its place, hence two widths
  // in this order.
  EXPECT_EQ(picturesUntil(11, 50, 50, before), (std::vector<int>{76, 50}));
}

TEST(AppIconShaderRenderer, ARendererThatCannotBeMadeIsRetriedOnceASecond) {
  testing::TestFolder folder;
  platform::StandInSystem standIn(folder.path());
  UserDefaults defaults(folder.file("defaults.json"));
  AppIconRewards rewards(defaults);
  AppIconArtwork artwork(QString::fromStdString(folder.file("art")));
  DockVelmoraIcon icon(standInServices(standIn, defaults, rewards, artwork));
  EXPECT_FALSE(icon.renderer(AppIconStyle::wood));
  // Wood falls back to glass, and glass has no picture in this folder, so still() ends at the idle
  // icon.
  EXPECT_EQ(icon.image(AppIconStyle::wood).cacheKey(), artwork.idle().cacheKey()) << "glass, itself missing";
  // The two pictures wood needs are copied from the program's resources. variant() reads the file
  // at each call, so the same artwork object finds them.
  for (const char* name : {"mixtape-base", "mono-glyph"}) {
    QDir().mkpath(QString::fromStdString(folder.file("art/AppIconVariants")));
    QImage(QString(":/app-icon/AppIconVariants/%1.png").arg(name))
        .save(QString::fromStdString(folder.file(std::string("art/AppIconVariants/") + name + ".png")));
  }
  // The second counts from the failed attempt, and calls refused in between do not extend it: 0.5
  // s is too soon, 0.5 + 0.6 = 1.1 s is enough.
  standIn.clock.advance(0.5);
  EXPECT_FALSE(icon.renderer(AppIconStyle::wood)) << "not tried again within the second";
  standIn.clock.advance(0.6);
  EXPECT_TRUE(icon.renderer(AppIconStyle::wood));
}

}  // namespace
}  // namespace kd
