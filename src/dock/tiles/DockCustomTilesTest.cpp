/*
 * Drives DockCustomTiles through configure() and refreshPlacement() and checks which tiles,
 * panels, native tiles and feeds result. A Harness joins the overlay scene, whose clock the tests
 * move by hand, to a native writer, renderers and player feeds that log their calls and return
 * plain colours: red for moving shader frames, cyan for shader stills, green for decorations, blue
 * for the original icon. Its constructor argument chooses between native tiles and overlay panels.
 * Tests set the harness's switches, configure records, let the scene run and then read the logs or
 * the tile itself.
 */
#include "dock/tiles/DockCustomTiles.h"

#include "artwork/compositor/PngData.h"
#include "dock/native/DockRendering.h"
#include "dock/testing/OverlayScene.h"
#include "dock/tiles/CustomTile.h"
#include "finish/LocalAppArtwork.h"
#include "platform/desktop/PrimaryScreenOrigin.h"

#include <QCoreApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <utility>

namespace kd {
namespace {

QByteArray filledPng(QColor colour, int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  return pngData(image);
}
// Decoded pixels, as renderers and feeds hand them over; filledPng() makes the encoded bytes that
// records hold. Each call gives an image with a cache key of its own, which the tests use to tell
// a new picture from a repeated one.
QImage solidImage(QColor colour, int side = 64) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

// Safari's tile of the stand-in Dock, with Safari running as pid 200.
LocalApp safari() {
  // Each call creates a new id, so two calls make two different apps to the tiles even though URL
  // and bundle are the same. Tests that change a look must therefore edit a copy of one record.
  return {.id = QUuid::createUuid(),
          .url = QUrl::fromLocalFile("/Applications/Safari.app"),
          .bundleID = "com.apple.Safari",
          .original = filledPng(Qt::blue, 128)};
}
LocalApp withYellowEmblem(LocalApp app) {
  app.style.emblem = filledPng(Qt::yellow, 32);
  return app;
}
LocalApp withIconShader(LocalApp app, IconShader shader) {
  app.style.iconShader = shader;
  return app;
}
LocalApp withDecoration(LocalApp app, const DressUp& decoration) {
  app.style.dressUp = decoration;
  return app;
}
LocalApp spotify() {
  LocalApp app = safari();
  app.url = QUrl::fromLocalFile("/Applications/Spotify.app");
  app.bundleID = "com.spotify.client";
  return app;
}
// Tests that want a native tile for Spotify add this application to the desktop. Its pid then
// shows in the log as "open 300", where Safari's gives "open 200".
platform::DesktopApplication runningSpotify() {
  return {.application = {.pid = 300,
                          .bundleIdentifier = "com.spotify.client",
                          .bundlePath = "/Applications/Spotify.app",
                          .localizedName = "Spotify"}};
}
// Fire overflows the icon and moves without being touched, while glass keeps within the icon and
// moves by interaction.
const IconShader kMovingShader{.effect = ShaderEffect::fire, .motion = ShaderMotion::always};
const IconShader kInteractiveShader{.effect = ShaderEffect::glass, .motion = ShaderMotion::interaction};
// These lights leave their motion unset and count as moving; the steady ones below are the same
// lights held still.
const DressUp kTwinklingLights{.lights = true};
const DressUp kSteadyLights{.lights = true, .motion = ShaderMotion::still};

// Logs each URL it is configured with and hands back the frame and playback a test has put in.
// Left alone, it has a null frame and nothing to share.
struct ScriptedFeed final : PlayerFeed {
  void configure(const std::optional<QUrl>& url) override { configured.push_back(url); }
  QImage image(const PlayerOptions&) override { return frame; }
  std::optional<PlayerSnapshot> sharePlayback(const PlayerOptions&) override { return playback; }
  std::string status() const override { return {}; }
  void requestAccess() override {}
  std::vector<std::optional<QUrl>> configured;
  QImage frame;
  std::optional<PlayerSnapshot> playback;
};
struct ScriptedFeeds final : PlayerFeeds {
  // Each player has a feed of its own, so a test can tell which of the two was configured.
  PlayerFeed& forPlayer(MusicPlayer player) override { return player == MusicPlayer::music ? music : spotify; }
  ScriptedFeed music, spotify;
};

// Custom tiles over the stand-in Dock of OverlayScene, on its manual clock, with a
// scripted native-tile writer that records its calls, renderer doubles that count their
// work, and scripted player feeds.
class Harness {
 public:
  // Members are set up in the order of their declaration below: the scene first, then the logs,
  // context, renderers and services, and the tiles last. On destruction the tiles therefore go
  // first, while the call log that close writes to still exists. Moving a declaration can break
  // either end.
  explicit Harness(bool nativeTiles)
      : rendering(nativeTiles, scene.defaults),
        context{.rendering = rendering,
                .toolPath = "/opt/kaleidrop/bin/Ostrenel",
                .now = [this] { return scene.now(); },
                .surfaceVisible = [](double) { return true; },
                .open = [this](pid_t pid, const char*, bool&) -> KDNativeTile* {
                  // Logged before the refusal below, so a refused open counts as well.
                  calls.push_back("open " + std::to_string(pid));
                  if (!opens) return nullptr;
                  // A deque keeps its elements in place when it grows at the end, so handles given
                  // out earlier stay valid; a vector could move them. The element's address merely
                  // serves as a distinct, non-null handle, and nothing here reads it as a tile.
                  handles.push_back(static_cast<int>(handles.size()) + 1);
                  return reinterpret_cast<KDNativeTile*>(&handles.back());
                },
                .draw =
                    [this](KDNativeTile*, const QImage& image, unsigned, bool&) {
                      calls.push_back("draw");
                      drawn.push_back(image);
                      return true;
                    },
                .close = [this](KDNativeTile*) { calls.push_back("close"); }},
        renderers{.shaderPass = [this](const LocalApp&, const IconShader&, const QImage&, int side,
                                       double canvasScale) -> ShaderFrames {
                    // Logged even when no scene is given, so an empty log means that no shader was
                    // asked for at all.
                    shaderPasses.emplace_back(side, canvasScale);
                    if (!shaderScenes) return {};
                    return [this](const ShaderFrameInput& input) {
                      shaderFrames.push_back(input);
                      return solidImage(Qt::red);
                    };
                  },
                  .shaderStill = [](const LocalApp&) { return solidImage(Qt::cyan); },
                  .prepareShaderStills =
                      [this](const std::vector<LocalApp>& apps) {
                        std::vector<QUuid> ids;
                        for (const LocalApp& app : apps) ids.push_back(app.id);
                        preparedStills.push_back(ids);
                      },
                  .decorationOverlay = [this](const LocalApp&, const DressUp&, const QImage&, int) -> DecorationFrames {
                    // As the real renderer: its last picture again for the same canvas
                    // while the decorations hold still.
                    auto last = std::make_shared<std::pair<qint64, QImage>>();
                    // The last picture sits behind a shared pointer, so copies of this function
                    // share it and a function that is not mutable can still replace it. Each
                    // overlay has its own.
                    return [this, last](const DecorationFrameInput& input) {
                      ++decorationFrames;
                      decorationCanvases.push_back(input.shaded.width());
                      decorationScreenFrames.push_back(input.screenFrame);
                      // The cache key stands for the canvas's pixels. Holding still repeats the
                      // picture for the same canvas, but a new canvas, for example one of another
                      // side, is drawn again.
                      if (decorationsHoldStill && last->first == input.shaded.cacheKey()) return last->second;
                      *last = {input.shaded.cacheKey(), solidImage(Qt::green, input.shaded.width())};
                      return last->second;
                    };
                  },
                  .decorationStill =
                      [this](const LocalApp&, const DressUp&, const QImage& shaded, const QImage&, double) {
                        ++decorationStills;
                        // Still decorations add to the same list as moving ones, so the list gives
                        // the order of both.
                        decorationCanvases.push_back(shaded.width());
                        return solidImage(Qt::green, shaded.width());
                      }},
        services{scene.system.system, context, rendering, scene.defaults, renderers, scene.clock},
        tiles(services, feeds) {}

  std::size_t count(const std::string& call) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }
  // Media time moves on by `seconds` (past the route's pause after a refused open).
  void wait(double seconds) { scene.system.clock.set(scene.now() + seconds); }
  CustomTile& tile(const LocalApp& app) {
    CustomTile* found = tiles.tile(app.id);
    EXPECT_NE(found, nullptr);
    return *found;
  }
  template <class Change>
  void change(Change&& edit) {
    scene.change(std::forward<Change>(edit));
  }

  dock::testing::OverlayScene scene;
  DockRendering rendering;
  std::vector<std::string> calls;
  std::deque<int> handles;
  std::vector<QImage> drawn;
  // False makes the native writer refuse each open, as the Dock may.
  bool opens = true;
  // False takes away the shader's frames but not its still, so the tile keeps its shader artwork
  // without a way to move it.
  bool shaderScenes = true;
  std::vector<ShaderFrameInput> shaderFrames;
  std::vector<std::pair<int, double>> shaderPasses;  // each pass's side and canvas scale
  std::vector<std::vector<QUuid>> preparedStills;    // the apps of each request for stills at once
  int decorationFrames = 0;
  // True lets the overlay repeat its last picture, by which a tick can be one that changes
  // nothing.
  bool decorationsHoldStill = false;
  int decorationStills = 0;
  std::vector<int> decorationCanvases;  // the side of each canvas decorations were drawn on
  std::vector<QRectF> decorationScreenFrames;
  NativeTileContext context;
  Renderers renderers;
  PresenterServices services;
  ScriptedFeeds feeds;
  DockCustomTiles tiles;
};

// These two are not opposites: a tile with one panel tracking and the other stopped fails both.
bool panelsTracking(const CustomTile& tile) { return tile.dockPanel().tracking() && tile.switcherPanel().tracking(); }
bool panelsStopped(const CustomTile& tile) { return !tile.dockPanel().tracking() && !tile.switcherPanel().tracking(); }

TEST(DockCustomTiles, NothingShowsAndNoTimerRunsBeforeTheFirstConfigure) {
  // Native tiles are allowed here, so an early attempt to open one would show in the log.
  Harness h(true);
  EXPECT_EQ(h.tiles.tileCount(), 0u);
  EXPECT_FALSE(h.scene.clock.hasTrackingPanels());
  EXPECT_TRUE(h.calls.empty());
}

TEST(DockCustomTiles, ConfiguringEqualRecordsAgainRebuildsNothing) {
  Harness h(false);
  const LocalApp app = withYellowEmblem(safari());
  const LocalApp other = withYellowEmblem(spotify());
  h.tiles.configure({app, other});
  // Addresses are compared because a rebuilt tile could look just the same as the old one.
  const CustomTile* tile = h.tiles.tile(app.id);
  const dock::DockArtworkPanel* panel = &tile->dockPanel();
  const NativeTileRoute* route = tile->route();
  h.tiles.configure({app, other});
  EXPECT_EQ(h.tiles.tile(app.id), tile);
  EXPECT_EQ(&h.tiles.tile(app.id)->dockPanel(), panel);
  EXPECT_EQ(h.tiles.tile(app.id)->route(), route);
}

// The stills of the tiles about to be built are asked for together, so that they are made
// side by side: only the apps with a shader whose tiles are built.
TEST(DockCustomTiles, TheStillsOfTheTilesBuiltAreAskedForTogether) {
  Harness h(false);
  const LocalApp first = withIconShader(withYellowEmblem(safari()), kMovingShader);
  LocalApp second = withIconShader(withYellowEmblem(safari()), kInteractiveShader);
  const LocalApp plain = withYellowEmblem(safari());
  h.tiles.configure({first, plain, second});
  h.tiles.configure({first, plain, second});
  second.style.iconShader = kMovingShader;
  h.tiles.configure({first, plain, second});
  // One entry for each configure(): both shader apps at first, then an empty request because no
  // tile changed, then the one app whose shader did. The plain app has no shader and appears in
  // none.
  EXPECT_EQ(h.preparedStills, (std::vector<std::vector<QUuid>>{{first.id, second.id}, {}, {second.id}}));
}

TEST(DockCustomTiles, AChangedRecordRebuildsItsTileAlone) {
  Harness h(false);
  LocalApp music = spotify();
  music.playback = PlayerOptions{};
  const LocalApp app = withYellowEmblem(safari());
  h.tiles.configure({app, music});
  const CustomTile* kept = h.tiles.tile(app.id);
  const CustomTile* player = h.tiles.tile(music.id);
  // The route is handed from tile to tile, so its address is still good for comparison once the
  // tile that held it is gone.
  const NativeTileRoute* route = player->route();

  music.playback->keepPaused = false;
  h.tiles.configure({app, music});
  EXPECT_EQ(h.tiles.tile(app.id), kept);
  // The old tile lives until its successor has been made, so the two cannot share an address and
  // this comparison is reliable.
  EXPECT_NE(h.tiles.tile(music.id), player);
  EXPECT_EQ(h.tiles.tile(music.id)->route(), route) << "the same bundle keeps its route";

  // Fetched again because the tile found before has been replaced.
  player = h.tiles.tile(music.id);
  music.url = QUrl::fromLocalFile("/Applications/Spotify 2.app");
  h.tiles.configure({app, music});
  EXPECT_NE(h.tiles.tile(music.id), player);
  EXPECT_NE(h.tiles.tile(music.id)->route(), route) << "another bundle gets a fresh route";
  EXPECT_EQ(h.tiles.tile(app.id), kept);
}

// A new look for the same bundle hands the native tile over: the Dock never gets its
// own icon back in between.
TEST(DockCustomTiles, AReplacedTileHandsItsNativeTileOver) {
  Harness h(true);
  LocalApp app = withYellowEmblem(safari());
  h.tiles.configure({app});
  ASSERT_EQ(h.count("open 200"), 1u);
  const NativeTileRoute* route = h.tiles.tile(app.id)->route();
  // A live native tile is needed first; without one the counts below would hold for nothing.
  ASSERT_NE(route->tile(), nullptr);

  // The hue belongs to the style, so the tile is rebuilt, while the unchanged URL lets the route
  // carry over.
  app.style.hue = 40;
  h.tiles.configure({app});
  EXPECT_EQ(h.tiles.tile(app.id)->route(), route);
  // One open and no close over both configurations mean that the second tile took over the open
  // handle instead of giving it back and asking again.
  EXPECT_EQ(h.count("open 200"), 1u);
  EXPECT_EQ(h.count("close"), 0u);
  EXPECT_TRUE(panelsStopped(*h.tiles.tile(app.id)));
}

TEST(DockCustomTiles, ADroppedRecordLosesItsPanelsTimerAndNativeTile) {
  Harness h(true);
  const LocalApp native = withYellowEmblem(safari());
  h.opens = true;
  h.tiles.configure({native});
  ASSERT_TRUE(h.tiles.tile(native.id)->processTimer().isActive());
  h.tiles.configure({});
  EXPECT_EQ(h.tiles.tile(native.id), nullptr);
  EXPECT_EQ(h.count("close"), 1u) << "the Dock gets its own tile back";
  EXPECT_FALSE(h.scene.clock.hasTrackingPanels());

  // The same record once more without native tiles, so that this time it is the panels that show
  // and have to go.
  Harness panels(false);
  panels.tiles.configure({native});
  panels.scene.run(0.2);
  ASSERT_TRUE(panels.scene.windows.at(0)->shown);
  panels.tiles.configure({});  // the panels and their windows are gone
  EXPECT_FALSE(panels.scene.clock.hasTrackingPanels());
}

TEST(DockCustomTiles, OnlyTheFirstRecordOfAPlayerConfiguresItsFeed) {
  Harness h(false);
  LocalApp first = spotify(), second = spotify();
  // The bundle ID is the same at another path, so both records are Spotify players and compete for
  // the one feed.
  second.url = QUrl::fromLocalFile("/Users/me/Spotify.app");
  h.tiles.configure({withYellowEmblem(safari()), first, second});
  ASSERT_EQ(h.tiles.tileCount(), 3u);
  // The vectors are compared whole: a single configure() reached each feed once. Music has no
  // record here and is still told so, with an empty URL.
  EXPECT_EQ(h.feeds.spotify.configured, std::vector<std::optional<QUrl>>{first.url});
  EXPECT_EQ(h.feeds.music.configured, std::vector<std::optional<QUrl>>{std::nullopt});

  // A first record with album artwork off passes the feed to the next one, and with
  // none left the feed follows no bundle.
  first.playback = PlayerOptions{.albumArtwork = false};
  h.tiles.configure({first, second});
  // The logs keep growing with each configure(), so the last entry is the current one.
  EXPECT_EQ(h.feeds.spotify.configured.back(), second.url);
  h.tiles.configure({first});
  EXPECT_EQ(h.feeds.spotify.configured.back(), std::nullopt);
}

TEST(DockCustomTiles, RefreshPlacementOnlyMovesTheDecorations) {
  Harness h(false);
  const LocalApp app = withDecoration(withYellowEmblem(safari()), kSteadyLights);
  h.tiles.configure({app});
  const CustomTile* tile = h.tiles.tile(app.id);
  // Building the tile has already drawn some stills, so the checks below count from here.
  const int stills = h.decorationStills;

  LocalApp moved = app;
  // Wire offsets place the lights without changing which decorations there are, which is what
  // refreshPlacement() accepts.
  moved.style.dressUp->wireOffsets = std::map<int, QPointF>{{3, QPointF(4, -2)}};
  h.tiles.refreshPlacement(moved);
  EXPECT_EQ(h.tiles.tile(app.id), tile) << "not rebuilt";
  EXPECT_EQ(tile->app(), moved);
  EXPECT_EQ(h.decorationStills, stills + 2) << "both panels' decorations laid out anew";

  const struct {
    const char* name;
    void (*change)(LocalApp&);
  } others[] = {
      {"another decoration", [](LocalApp& a) { a.style.dressUp->eyes = true; }},
      {"another artwork", [](LocalApp& a) { a.style.hue = 90; }},
      {"player options", [](LocalApp& a) { a.playback = PlayerOptions{}; }},
  };
  // Each row pairs a placement with a change that needs a rebuild. The record is then turned down
  // as a whole: the tile keeps the moved one, and no decoration is drawn.
  for (const auto& other : others) {
    LocalApp changed = moved;
    changed.style.dressUp->sprigPlacements = std::map<Foliage, SprigPlacement>{};
    other.change(changed);
    h.tiles.refreshPlacement(changed);
    EXPECT_EQ(tile->app(), moved) << other.name;
    EXPECT_EQ(h.decorationStills, stills + 2) << other.name;
  }
}

TEST(DockCustomTiles, NativeFrameRatesFollowWhatMoves) {
  LocalApp playing = withYellowEmblem(spotify());
  const struct {
    const char* name;
    LocalApp app;
    double rate;
  } rows[] = {
      {"a moving shader", withIconShader(withYellowEmblem(safari()), kMovingShader), 30},
      {"a shader that cannot move", withIconShader(withYellowEmblem(safari()), IconShader{}), 1},
      {"moving decorations", withDecoration(safari(), kTwinklingLights), 24},
      {"still decorations", withDecoration(safari(), kSteadyLights), 1},
      {"a player", playing, 20},
      {"still artwork", withYellowEmblem(safari()), 1},
  };
  for (const auto& row : rows) {
    // A fresh harness for each row keeps routes and logs of one case out of the next.
    Harness h(true);
    // The player's row needs a running Spotify to open a tile for; the Safari rows are unaffected
    // by it.
    h.change([](platform::DesktopState& s) { s.applications.push_back(runningSpotify()); });
    h.tiles.configure({row.app});
    const NativeTileRoute* route = h.tile(row.app).route();
    ASSERT_NE(route->tile(), nullptr) << row.name;
    // The interval is in seconds, so its inverse is the rate: 1 / 30 s for a moving shader gives
    // 30, and a tile where nothing moves is asked once a second.
    EXPECT_DOUBLE_EQ(1 / route->tile()->frameInterval(), row.rate) << row.name;
    EXPECT_TRUE(panelsStopped(h.tile(row.app))) << row.name;
  }
}

TEST(DockCustomTiles, TheNativeCompositeIsRebuiltOnlyWhenSomethingChanged) {
  Harness h(true);
  const LocalApp still = withDecoration(withYellowEmblem(safari()), kSteadyLights);
  h.tiles.configure({still});
  CustomTile& tile = h.tile(still);
  const std::optional<QImage> first = tile.nativeFrame();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), QSize(256, 256));
  EXPECT_EQ(first->pixelColor(128, 128), QColor(Qt::green)) << "the decoration over the base";
  // An equal cache key means that the very same image came back, not a second one with equal
  // pixels.
  EXPECT_EQ(tile.nativeFrame()->cacheKey(), first->cacheKey());

  // Moving decorations draw anew each frame, so the composite follows them.
  const LocalApp moving = withDecoration(withYellowEmblem(safari()), kTwinklingLights);
  // This record has an id of its own, so the still tile is dropped and a new one is built beside
  // none.
  h.tiles.configure({moving});
  CustomTile& twinkling = h.tile(moving);
  // The overlay makes a new picture on each call unless told to hold still, so two frames in a row
  // must differ in their keys.
  const qint64 before = twinkling.nativeFrame()->cacheKey();
  EXPECT_NE(twinkling.nativeFrame()->cacheKey(), before);
}

TEST(DockCustomTiles, DecorationOnlyTilesShowNoArtworkOverTheDockIconButNativeFramesUseTheBase) {
  Harness h(true);
  // Cleared before configure(), so the tile is built with no function for still decorations.
  h.renderers.decorationStill = nullptr;  // the decorations draw nothing here
  const LocalApp app = withDecoration(safari(), kSteadyLights);
  h.tiles.configure({app});
  CustomTile& tile = h.tile(app);
  // True asks for the Dock panel's view and false for the switcher's; both stay empty so that the
  // system's own icon shows through.
  EXPECT_TRUE(tile.artwork(true).image().isNull());
  EXPECT_TRUE(tile.artwork(false).image().isNull());
  const std::optional<QImage> frame = tile.nativeFrame();
  ASSERT_TRUE(frame);
  // Blue is the original icon. A native frame replaces the Dock's icon instead of lying over it,
  // so here the base has to be drawn.
  EXPECT_EQ(frame->pixelColor(128, 128), QColor(Qt::blue));
}

// A shader whose scene cannot be built leaves the tile on its artwork edits, on the Dock,
// the switcher and the native tile alike.
TEST(DockCustomTiles, ATileWithoutABuildableSceneShowsTheComposedIcon) {
  Harness h(true);
  // A null still is what tells the choice of artwork that the scene cannot be built.
  h.renderers.shaderStill = [](const LocalApp&) { return QImage(); };
  const LocalApp app = withIconShader(withYellowEmblem(safari()), kMovingShader);
  h.tiles.configure({app});
  const QImage composed = LocalAppArtwork(app, h.renderers).composedIcon();
  ASSERT_FALSE(composed.isNull());
  CustomTile& tile = h.tile(app);
  EXPECT_EQ(tile.artwork(true).image(), composed);
  EXPECT_EQ(tile.artwork(false).image(), composed);
  EXPECT_EQ(tile.nativeFrame(), std::optional(composed));
  // shaderPass would hand out frames here, so an empty log shows that the missing still alone kept
  // the shader from being started.
  EXPECT_TRUE(h.shaderPasses.empty()) << "no shader runs without its scene";
}

TEST(DockCustomTiles, ReduceMotionTakesThePointerOutOfNativeShaderFrames) {
  for (const bool reduceMotion : {false, true}) {
    Harness h(true);
    h.change([&](platform::DesktopState& s) {
      s.reduceMotion = reduceMotion;
      s.pointer = {42, 1040};  // over Safari's tile
    });
    const LocalApp app = withIconShader(withYellowEmblem(safari()), kInteractiveShader);
    h.tiles.configure({app});
    // Frames drawn during configure() are dropped, so the one read below comes from the
    // nativeFrame() call.
    h.shaderFrames.clear();
    ASSERT_TRUE(h.tile(app).nativeFrame());
    ASSERT_FALSE(h.shaderFrames.empty());
    const ShaderFrameInput& input = h.shaderFrames.back();
    // The pointer is over the tile in both runs. With reduced motion the frame is still drawn, but
    // as not interacted with and with an empty pointer frame.
    EXPECT_EQ(input.interacting, !reduceMotion) << reduceMotion;
    EXPECT_EQ(input.pointerFrame.isEmpty(), reduceMotion) << reduceMotion;
  }
}

TEST(DockCustomTiles, AShaderWithoutNativeOutputKeepsThePanels) {
  Harness h(true);
  h.shaderScenes = false;
  const LocalApp app = withIconShader(withYellowEmblem(safari()), kMovingShader);
  h.tiles.configure({app});
  // With no frames to send, the route is not even opened and its timer stays off. A refused open,
  // by contrast, leaves the timer running to ask again.
  EXPECT_TRUE(panelsTracking(h.tile(app)));
  EXPECT_DOUBLE_EQ(h.tile(app).dockPanel().refreshRate(), 30);
  EXPECT_FALSE(h.tile(app).processTimer().isActive());
  EXPECT_EQ(h.count("open 200"), 0u);
}

// Fire overflows the icon: its panels run it on a canvas 1.46 times the tile, so that its
// moving frames keep the still's size and the flames spill past the icon; the Dock's own
// tile has no room for that and takes icon-sized frames.
TEST(DockCustomTiles, PanelShadersRunAtTheShadersCanvasScaleNativeOnesAtTheIcons) {
  Harness h(true);
  const LocalApp app = withIconShader(withYellowEmblem(safari()), kMovingShader);
  h.tiles.configure({app});
  // The native pass uses a side of 256 at scale 1. For the panels 256 x 1.46 = 373.76, which
  // rounds to 374. The order of the entries is the order in which the passes are asked for.
  ASSERT_EQ(h.shaderPasses.size(), 3u);
  EXPECT_EQ(h.shaderPasses[0], std::pair(374, 1.46)) << "the Dock panel";
  EXPECT_EQ(h.shaderPasses[1], std::pair(374, 1.46)) << "the switcher panel";
  EXPECT_EQ(h.shaderPasses[2], std::pair(256, 1.0)) << "the native tile";
}

// A panel's frames are rendered at the pixels its window paints them at, not at the
// side the scene started with and then scaled down.
TEST(DockCustomTiles, PanelShaderFramesAreAskedAtTheSideTheyAreShown) {
  Harness h(false);
  const LocalApp app = withIconShader(withYellowEmblem(safari()), kMovingShader);
  h.tiles.configure({app});
  h.scene.run(0.2);
  ASSERT_FALSE(h.shaderFrames.empty());
  EXPECT_EQ(h.shaderFrames.back().side, 0) << "before the first paint: the side the frames started at";

  // Painting is how the view learns its size: after a paint into 91 pixels, the next frames are
  // asked for at 91. The side is odd on purpose of the check, as no starting size equals it.
  QImage device(91, 91, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&device);
  h.scene.windows.at(0)->painted->paint(painter, QRectF(0, 0, 91, 91));
  painter.end();
  h.scene.run(0.1);
  EXPECT_EQ(h.shaderFrames.back().side, 91);
}

// The scene takes the composed icon when it is made; a panel that handed it in again with
// its first frame kept a full-size copy for as long as it lived.
TEST(DockCustomTiles, PanelShadersAreNeverHandedTheIconAgain) {
  Harness h(false);
  h.tiles.configure({withIconShader(withYellowEmblem(safari()), kMovingShader)});
  h.scene.run(0.2);
  // Without this check the loop below would pass on an empty log.
  ASSERT_FALSE(h.shaderFrames.empty());
  for (const ShaderFrameInput& frame : h.shaderFrames) EXPECT_TRUE(frame.input.isNull());
}

TEST(DockCustomTiles, ARefusedRouteLeavesThePanelsTrackingAndTheTimerAsksAgain) {
  Harness h(true);
  h.opens = false;
  const LocalApp app = withYellowEmblem(safari());
  h.tiles.configure({app});
  // The panels stand in while the Dock refuses, and the timer keeps running at half a second to
  // ask again.
  EXPECT_TRUE(panelsTracking(h.tile(app)));
  EXPECT_DOUBLE_EQ(h.tile(app).dockPanel().refreshRate(), 30);
  EXPECT_EQ(h.tile(app).processTimer().interval(), 500);
  ASSERT_TRUE(h.tile(app).processTimer().isActive());

  h.opens = true;
  // Two clocks matter here: the pause after a refusal follows the scene's clock, which is moved by
  // hand, while the timer needs real time and a running event loop. The deadline therefore uses
  // the steady clock and ends the wait if no second open comes.
  h.wait(1.5);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (h.count("open 200") < 2 && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // The refused open was logged as well, so success makes two.
  EXPECT_EQ(h.count("open 200"), 2u);
  EXPECT_TRUE(panelsStopped(h.tile(app)));
}

TEST(DockCustomTiles, APlayerWithNothingToShareLeavesTheDockItsOwnIcon) {
  Harness h(true);
  h.change([](platform::DesktopState& s) { s.applications.push_back(runningSpotify()); });
  const LocalApp app = spotify();
  // Spotify is admitted without edits, but its feed has no playback yet. Neither the panels nor
  // the native tile then take the place of the Dock's icon.
  h.tiles.configure({app});
  EXPECT_TRUE(panelsStopped(h.tile(app)));
  EXPECT_EQ(h.count("open 300"), 0u);

  h.feeds.spotify.playback = PlayerSnapshot{.title = "Song"};
  h.feeds.spotify.frame = solidImage(Qt::magenta);
  // Called directly, so that the test need not wait for the timer to notice the new playback.
  h.tile(app).connectNativeTile();
  EXPECT_EQ(h.count("open 300"), 1u);
  // The equal key shows that the feed's frame is passed on as it is, without being composed into a
  // new image.
  EXPECT_EQ(h.tile(app).nativeFrame()->cacheKey(), h.feeds.spotify.frame.cacheKey());
}

// The panel's drawing step, driven by the overlay clock over the stand-in Dock.
TEST(DockCustomTiles, ShaderPanelsRefreshOnlyWhileTheirSurfaceIsVisible) {
  Harness h(false);
  h.change([](platform::DesktopState& s) { s.pointer = {42, 1040}; });
  const LocalApp app = withIconShader(withYellowEmblem(safari()), kInteractiveShader);
  h.tiles.configure({app});
  h.scene.run(0.5);
  ASSERT_FALSE(h.shaderFrames.empty());
  EXPECT_TRUE(h.shaderFrames.back().interacting) << "the pointer is over the Dock panel's artwork";
  EXPECT_EQ(h.shaderFrames.back().pointerFrame, h.tile(app).dockPanel().artworkPointerFrame());
  // Red comes from the running shader; a panel still on its first picture would show cyan.
  EXPECT_EQ(h.tile(app).artwork(true).image().pixelColor(1, 1), QColor(Qt::red));

  // The Dock's list slides off the screen (hidden Dock); its tile is still read.
  h.change([](platform::DesktopState& s) {
    s.applications.at(0).element->children.at(0).set("AXFrame", QRectF(0, 3000, 400, 80));
  });
  // A short run lets the clock take in the moved list before the count is taken; frames drawn up
  // to then are allowed.
  h.scene.run(0.1);
  const std::size_t frames = h.shaderFrames.size();
  h.scene.run(0.5);
  EXPECT_EQ(h.shaderFrames.size(), frames);
}

// The pointer moving onto the tile starts the finish's motion on the panel's next pass,
// and every pass while it moves over the tile shows a frame drawn as interacted with.
TEST(DockCustomTiles, MotionStartsWithinOneFrameOfThePointerEnteringTheTile) {
  Harness h(false);
  const LocalApp app = withIconShader(withYellowEmblem(safari()),
                                      {.effect = ShaderEffect::brushedMetal, .motion = ShaderMotion::automatic});
  // The pointer has not been placed over the tile yet, so the first half second must give frames
  // that are not interacted with.
  h.tiles.configure({app});
  h.scene.run(0.5);
  const dock::DockArtworkPanel& panel = h.tile(app).dockPanel();
  ASSERT_TRUE(panel.isVisible());
  const dock::testing::RecordingWindow& window = *h.scene.windows.at(0);
  ASSERT_EQ(window.painted, &h.tile(app).artwork(true));
  ASSERT_FALSE(h.shaderFrames.empty());
  EXPECT_FALSE(h.shaderFrames.back().interacting);

  // Near the Dock but beside its tiles, so that the clock already follows the pointer.
  h.change([](platform::DesktopState& s) { s.pointer = {300, 1040}; });
  h.scene.run(0.5);
  ASSERT_FALSE(h.shaderFrames.back().interacting);
  // The panel draws on every second display frame, 30 of 60 a second, so the pointer can arrive
  // just before a drawing pass or just after one. The two phases idle for 2 and 3 display frames,
  // which shifts the arrival by one and covers both.
  for (int phase = 0; phase < 2; ++phase) {
    // Away from the tile, then onto it in each phase of the panel's 30 Hz drawing.
    h.change([](platform::DesktopState& s) { s.pointer = {300, 1040}; });
    h.scene.run(1.0 / 60 * (phase + 2));
    // Counted after the idle run, so the entries from this index on belong to the pointer's way
    // across the tile.
    const std::size_t frames = h.shaderFrames.size();
    const int displays = window.displays;
    int waited = 0;
    // Eleven positions from x 20 to 60, one for each display frame, so the pointer is over the
    // tile during every pass that follows.
    for (double x = 20; x < 64; x += 4) {
      h.change([x](platform::DesktopState& s) { s.pointer = {x, 1040}; });
      h.scene.run(1.0 / 60);
      if (h.shaderFrames.size() == frames) ++waited;  // no pass over the tile has drawn yet
    }
    ASSERT_GT(h.shaderFrames.size(), frames) << phase;
    EXPECT_LE(waited, 1) << "one display frame at most before the first pass over the tile draws; phase " << phase;
    // The comparison with the panel's current frame holds for the earlier entries too, because the
    // tile itself does not move.
    for (std::size_t i = frames; i < h.shaderFrames.size(); ++i) {
      EXPECT_TRUE(h.shaderFrames[i].interacting) << phase << " " << i;
      EXPECT_EQ(h.shaderFrames[i].pointerFrame, panel.artworkPointerFrame()) << phase << " " << i;
    }
    EXPECT_GT(window.displays, displays) << "the new frame is shown";
  }
}

// The eyes and the finish compare the frame they are given with the pointer as the program
// reads it (the desktop's, in Qt's global coordinates): over the tile it lies inside the frame
// both are given, beside the tile outside.
TEST(DockCustomTiles, FinishAndDecorationsAreGivenTheTileWhereThePointerIsRead) {
  Harness h(false);
  const LocalApp app = withIconShader(withDecoration(withYellowEmblem(safari()), DressUp{.eyes = true}),
                                      {.effect = ShaderEffect::foil, .motion = ShaderMotion::interaction});
  h.tiles.configure({app});
  h.scene.run(0.5);
  ASSERT_TRUE(h.tile(app).dockPanel().isVisible());
  // Two points near opposite corners pin the frame down: one that was shifted, flipped or too
  // small would miss at least one of them.
  const struct {
    const char* name;
    QPointF pointer;
    bool over;
  } places[] = {{"over the tile's top left", {22, 1015}, true},
                {"over its bottom right", {66, 1062}, true},
                {"beside the tile", {300, 1040}, false}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    h.change([&](platform::DesktopState& s) { s.pointer = place.pointer; });
    // Cleared after the pointer has moved, so the last entries belong to this place.
    h.shaderFrames.clear();
    h.decorationScreenFrames.clear();
    h.scene.run(0.2);
    ASSERT_FALSE(h.shaderFrames.empty());
    ASSERT_FALSE(h.decorationScreenFrames.empty());
    // The desktop state counts from the primary screen's corner; adding that screen's origin gives
    // the global coordinates the frames use.
    const QPointF read = place.pointer + QPointF(platform::primaryScreenOrigin());
    EXPECT_EQ(h.shaderFrames.back().interacting, place.over);
    EXPECT_EQ(h.shaderFrames.back().pointerFrame.contains(read), place.over);
    EXPECT_EQ(h.decorationScreenFrames.back().contains(read), place.over);
  }
}

TEST(DockCustomTiles, ATickThatChangesNothingPaintsNothing) {
  Harness h(false);
  const LocalApp app = withDecoration(withYellowEmblem(safari()), kTwinklingLights);
  h.tiles.configure({app});
  h.scene.run(0.2);
  // Sums over the windows of the scene, so a repaint of the switcher's panel would be noticed as
  // well as one of the Dock's.
  const auto displays = [&h] {
    int sum = 0;
    for (const dock::testing::RecordingWindow* window : h.scene.windows) sum += window->displays;
    return sum;
  };
  ASSERT_TRUE(h.tile(app).dockPanel().isVisible());

  h.decorationsHoldStill = true;
  // A short run gets the last changed picture on screen before the counts are taken.
  h.scene.run(0.1);
  const int frames = h.decorationFrames, before = displays();
  h.scene.run(0.5);
  // Both halves are needed: the overlay goes on being asked, and the repeated picture leads to no
  // painting.
  EXPECT_GT(h.decorationFrames, frames) << "the decorations are still asked each tick";
  EXPECT_EQ(displays(), before);

  h.decorationsHoldStill = false;
  h.scene.run(0.1);
  EXPECT_GT(displays(), before) << "moving decorations are shown";
}

// Decorations are drawn at the pixels their panel paints them at rather than at 256 and
// scaled down, moving or still; after the switch a tick that changes nothing paints nothing.
TEST(DockCustomTiles, DecorationsAreDrawnAtTheSideTheirPanelPaints) {
  for (const DressUp& decorations : {kTwinklingLights, kSteadyLights}) {
    const bool moving = decorations.canAnimate();
    SCOPED_TRACE(moving ? "moving" : "still");
    Harness h(false);
    LocalApp app = withDecoration(withYellowEmblem(safari()), decorations);
    h.tiles.configure({app});
    // Held still so that moving decorations, too, reach a state in which a tick changes nothing.
    h.decorationsHoldStill = true;
    h.scene.run(0.2);
    ASSERT_FALSE(h.decorationCanvases.empty());
    EXPECT_EQ(h.decorationCanvases.back(), 256) << "before the first paint";
    const dock::testing::RecordingWindow& window = *h.scene.windows.at(0);
    ASSERT_TRUE(window.shown);

    const auto paintAt = [&window](int side) {
      QImage device(side, side, QImage::Format_ARGB32_Premultiplied);
      // A new QImage has undefined pixels, so it is cleared before the view paints on it.
      device.fill(Qt::transparent);
      QPainter painter(&device);
      window.painted->paint(painter, QRectF(0, 0, side, side));
      painter.end();
      return device;
    };
    // Pixel 45 is the middle of 91. The picture was drawn at 256 and is scaled down for this first
    // paint.
    EXPECT_EQ(paintAt(91).pixel(45, 45), qRgb(0, 255, 0)) << "the larger first picture, brought down";
    // Moving decorations pick the new side up on the next pass. Still ones have no passes that
    // draw them and follow when the placement changes, below.
    if (moving) {
      h.scene.run(0.1);
      EXPECT_EQ(h.decorationCanvases.back(), 91);
      const int displays = window.displays;
      h.scene.run(0.5);
      EXPECT_EQ(window.displays, displays) << "nothing moved: nothing painted";
    }
    // Laid out anew for a moved wire: the Dock's at the side it shows, the switcher's
    // (never painted) as before.
    const std::size_t drawn = h.decorationCanvases.size();
    // Entries logged before this point are skipped below, so just the two pictures of the new
    // layout are compared.
    app.style.dressUp->wireOffsets = std::map<int, QPointF>{{0, QPointF(1, 2)}};
    h.tiles.refreshPlacement(app);
    EXPECT_EQ(
        std::vector(h.decorationCanvases.begin() + static_cast<std::ptrdiff_t>(drawn), h.decorationCanvases.end()),
        (std::vector<int>{91, 256}));
    EXPECT_EQ(paintAt(91).pixel(45, 45), qRgb(0, 255, 0));
  }
}

TEST(DockCustomTiles, PlayerPanelsShowTheFeedsFrameAndSetItOnce) {
  Harness h(false);
  h.feeds.spotify.frame = solidImage(Qt::magenta);
  LocalApp app = spotify();
  app.url = safari().url;  // a tile the stand-in Dock shows
  h.tiles.configure({app});
  h.scene.run(1);
  const TileArtworkView& view = h.tile(app).artwork(true);
  // The key shows that the view holds the feed's own frame. A full second of passes offers that
  // frame again and again, and it counts as one change.
  EXPECT_EQ(view.image().cacheKey(), h.feeds.spotify.frame.cacheKey());
  EXPECT_EQ(view.imageChanges(), 1);

  h.feeds.spotify.frame = QImage();
  // The feed is read again on each pass, so a short run is enough for the null frame to reach the
  // view.
  h.scene.run(0.2);
  EXPECT_TRUE(view.image().isNull()) << "no frame clears the panel";
}

}  // namespace
}  // namespace kd
