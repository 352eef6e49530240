#include "live/finder/dock/DockFinderTiles.h"

#include "dock/native/DockRendering.h"
#include "dock/native/NativeTileContext.h"
#include "dock/native/NativeTileRoute.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/RecordingNativeTiles.h"
#include "live/finder/testing/FinderScene.h"
#include "live/finder/tiles/FinderFaceView.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

namespace kd {
namespace {

using platform::AXNode;
using platform::DesktopApplication;
using platform::DesktopState;

using testing::kFinderCopyText;
using testing::progressWindow;

// Where the Finder's tile stands in the stand-in Dock, in accessibility points.
const QRectF kTile(150, 1008, 64, 64);

QImage solid(QColor colour, int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

// A face that only follows the pointer, so that its pose is the gaze alone.
FinderFace gazing() {
  FinderFace face;
  face.blinks = false;
  face.idles = false;
  return face;
}

// Steady lights let the native composite be reused while the face is unchanged; twinkling ones
// make each frame a new image. The caching test depends on this difference.
const DressUp kSteadyLights{.lights = true, .motion = ShaderMotion::still};
const DressUp kTwinklingLights{.lights = true};

// The Finder's tile beside Safari's and Mail's in the stand-in Dock of OverlayScene, on
// its manual clock, a scripted native-tile writer that records its calls, and renderer
// doubles that record the faces they draw.
class Harness {
 public:
  explicit Harness(bool nativeTiles)
      : rendering(nativeTiles, scene.defaults),
        native(rendering, [this] { return scene.now(); }),
        renderers{.decorationOverlay = [](const LocalApp&, const DressUp&, const QImage&, int) -> DecorationFrames {
                    // Plain green covers the whole face, so a green pixel in a composite shows
                    // that the decorations were drawn on top. The side of 256 equals that of the
                    // native frame.
                    return [](const DecorationFrameInput&) { return solid(Qt::green, 256); };
                  },
                  .decorationStill =
                      [this](const LocalApp&, const DressUp&, const QImage&, const QImage& layoutBase, double) {
                        // Keeps the image the decorations are laid out on. Its colour tells which
                        // face was composed underneath at that moment.
                        decorationBases.push_back(layoutBase);
                        return solid(Qt::green, 256);
                      },
                  .live = {.finderStill =
                               [this](const FinderFace& face, const FinderPose& pose, int side, const QImage&) {
                                 // One entry in each vector per drawn face, so the size serves as
                                 // a draw counter and back() is the latest draw.
                                 faces.push_back(face);
                                 poses.push_back(pose);
                                 // The left colour throughout, so that tests see which face is drawn.
                                 return solid(QColor::fromRgbF(static_cast<float>(face.left.red),
                                                               static_cast<float>(face.left.green),
                                                               static_cast<float>(face.left.blue)),
                                              side);
                               }}},
        services{scene.system.system, native.context, rendering, scene.defaults, renderers, scene.clock},
        tiles(services, 0.02) {
    // The bundle must exist on disk before a record points at it. The Finder starts with a Dock
    // tile but not running, so a test that wants the native tile at once calls finder(true) before
    // configure.
    testing::installFinder(scene.folder);
    finder(false);
  }

  std::string finderPath() const { return scene.folder.file(testing::kFinderBundle); }

  LocalApp app(FinderFace face = gazing()) const {
    LocalApp a{.id = id,
               .url = QUrl::fromLocalFile(QString::fromStdString(finderPath() + "/")),
               .bundleID = "com.apple.finder"};
    a.finderFace = face;
    return a;
  }

  // The Finder's Dock tile, and the Finder running with `windows` when `running`.
  void finder(bool running, std::vector<AXNode> windows = {}) {
    // Safe to call repeatedly: cutting the list to the two other apps drops an earlier Finder
    // tile, and the erase drops an earlier Finder process, so one tile and at most one process
    // remain. After the constructor's call, a second one takes the list from 3 entries to 2 and
    // back to 3.
    scene.change([&](DesktopState& s) {
      auto& dockTiles = s.applications.at(0).element->children.at(0).children;
      dockTiles.resize(2);
      dockTiles.push_back(testing::finderTile(finderPath(), kTile));
      std::erase_if(s.applications,
                    [](const DesktopApplication& a) { return a.application.pid == testing::kFinderPid; });
      if (running) s.applications.push_back(testing::runningFinder(finderPath(), std::move(windows)));
    });
  }
  // The pointer at `at` in accessibility points.
  void pointAt(QPointF at) {
    scene.change([&](DesktopState& s) { s.pointer = at; });
  }

  std::size_t count(const std::string& call) const { return native.count(call); }
  bool tracking() const {
    // The size is checked first because all_of holds for an empty list; without it, showing
    // nothing would count as tracking.
    const auto panels = tiles.panels();
    return panels.size() == 2 &&
           std::ranges::all_of(panels, [](const dock::DockArtworkPanel* p) { return p->tracking(); });
  }

  // Fixed for the life of the Harness, so that repeated app() calls describe the same record and
  // not a different app.
  const QUuid id = QUuid::createUuid();
  dock::testing::OverlayScene scene;
  DockRendering rendering;
  dock::testing::RecordingNativeTiles native;
  std::vector<FinderFace> faces;
  std::vector<FinderPose> poses;
  std::vector<QImage> decorationBases;
  Renderers renderers;
  PresenterServices services;
  // Declared last, so it is built after the services it uses and destroyed before them and before
  // the vectors that the renderer doubles write to. Moving it up would break both.
  DockFinderTiles tiles;
};

TEST(DockFinderTiles, ConfiguringOneRecordTwiceChangesNothing) {
  Harness h(false);
  h.tiles.configure(h.app());
  const auto panels = h.tiles.panels();
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0]->surface(), dock::PanelSurface::dock);
  EXPECT_EQ(panels[1]->surface(), dock::PanelSurface::switcher);
  EXPECT_TRUE(h.tracking());
  EXPECT_EQ(panels[0]->refreshRate(), 24);
  const FinderFaceView* face = h.tiles.faceView(0);
  // At 24 frames a second, 0.2 s has room for four whole frame intervals.
  h.scene.run(0.2);
  const std::size_t renders = h.faces.size();
  ASSERT_GT(renders, 0u) << "the panels draw the face";

  h.tiles.configure(h.app());
  // The vectors hold addresses, so equality means the very same panel objects in the same order,
  // not merely similar new ones.
  EXPECT_EQ(h.tiles.panels(), panels);
  EXPECT_EQ(h.tiles.faceView(0), face);
  EXPECT_EQ(h.faces.size(), renders) << "the face is not drawn afresh";
}

// Each row starts from a drawn face on the Finder's native tile.
TEST(DockFinderTiles, WhatIsShownAndWatchedFollowsTheRecord) {
  // Builds the change for a row. Installed artwork alone needs no drawn face, but a style edit
  // such as this hue has to be drawn over it, so the edited row stays shown.
  const auto installed = [](bool edits) {
    return [edits](LocalApp a) {
      a.finderFace->usesInstalledArtwork = true;
      if (edits) a.style.hue = 40;
      return a;
    };
  };
  const struct {
    const char* name;
    std::function<std::optional<LocalApp>(LocalApp)> change;
    bool shown;
    bool observing;
  } rows[] = {
      {"no record", [](const LocalApp&) { return std::nullopt; }, false, false},
      {"a record without a face",
       [](LocalApp a) {
         a.finderFace.reset();
         return a;
       },
       false, false},
      {"installed artwork without edits", installed(false), false, false},
      {"installed artwork with a tint", installed(true), true, true},
      {"a face that ignores copies",
       [](LocalApp a) {
         a.finderFace->reactsToCopy = false;
         return a;
       },
       true, false},
      {"a face that reacts to copies",
       [](LocalApp a) {
         a.finderFace->reactsToCopy = true;
         return a;
       },
       true, true},
  };
  // A fresh Harness per row, with the Finder already running, so that the first configure takes
  // the native tile and each row has something to keep or give up.
  for (const auto& row : rows) {
    Harness h(true);
    h.finder(true);
    h.tiles.configure(h.app());
    ASSERT_NE(h.tiles.route().tile(), nullptr) << row.name;
    // gazing() leaves reactsToCopy absent, which counts as true, so watching is already on before
    // the row's change.
    ASSERT_TRUE(h.tiles.activity().observing()) << row.name;

    h.tiles.configure(row.change(h.app()));
    EXPECT_EQ(h.tiles.panels().size(), row.shown ? 2u : 0u) << row.name;
    EXPECT_EQ(h.tiles.activity().observing(), row.observing) << row.name;
    // Restricts only the rows that stop watching: a copy seen earlier must not linger once nothing
    // looks for its end.
    EXPECT_FALSE(!row.observing && h.tiles.activity().copying()) << row.name;
    EXPECT_EQ(h.tiles.rechecking(), row.shown) << row.name;
    if (!row.shown) {
      EXPECT_EQ(h.tiles.route().tile(), nullptr) << row.name;
      EXPECT_EQ(h.count("close"), 1u) << row.name << ": the Finder gets its own tile back";
    }
  }
}

TEST(DockFinderTiles, ANewEyeStyleKeepsThePanelsAndViews) {
  Harness h(false);
  h.tiles.configure(h.app());
  h.scene.run(0.2);
  const auto panels = h.tiles.panels();
  const FinderFaceView* face = h.tiles.faceView(1);

  FinderFace googly = gazing();
  googly.eyes = FinderFace::Eyes::googly;
  h.tiles.configure(h.app(googly));
  EXPECT_EQ(h.tiles.panels(), panels);
  EXPECT_EQ(h.tiles.faceView(1), face);
  // Counted after configure, so that the assertion is met by frames the clock drives and not by a
  // draw made inside configure.
  const std::size_t before = h.faces.size();
  h.scene.run(0.2);
  ASSERT_GT(h.faces.size(), before) << "the configured views draw afresh";
  EXPECT_EQ(h.faces.back().eyes, FinderFace::Eyes::googly);
}

// The decorations stand on the composed icon, so a new face lays them out again on it.
TEST(DockFinderTiles, ANewFaceKeepsTheDecorationViewsAndLaysThemOnTheNewFace) {
  Harness h(false);
  LocalApp decorated = h.app();
  decorated.style.dressUp = kSteadyLights;
  h.tiles.configure(decorated);
  const auto panels = h.tiles.panels();
  ASSERT_FALSE(h.decorationBases.empty());
  // The default left colour has no red at all, and the face double fills its whole image with that
  // colour, so red 0 identifies the old face and full red the new one.
  EXPECT_EQ(h.decorationBases.back().pixelColor(10, 10).red(), 0) << "laid out on the blue face";

  decorated.finderFace->left = {1, 0, 0};
  // Emptied so that the count of 2 below covers only the layouts made for the new face, one for
  // each panel.
  h.decorationBases.clear();
  h.tiles.configure(decorated);
  EXPECT_EQ(h.tiles.panels(), panels);
  ASSERT_EQ(h.decorationBases.size(), 2u) << "both panels' decorations";
  for (const QImage& base : h.decorationBases) EXPECT_EQ(base.pixelColor(10, 10), QColor(Qt::red));
}

TEST(DockFinderTiles, ANewShaderRebuildsThePanelsOnItsCanvas) {
  Harness h(false);
  h.tiles.configure(h.app());
  h.scene.run(0.2);
  const auto panels = h.tiles.panels();
  ASSERT_EQ(h.scene.windows.size(), 2u);
  const double plain = h.scene.windows[0]->artwork.width();
  LocalApp fiery = h.app();
  fiery.style.iconShader = IconShader{.effect = ShaderEffect::fire};
  h.tiles.configure(fiery);
  ASSERT_EQ(h.tiles.panels().size(), 2u);
  EXPECT_NE(h.tiles.panels(), panels);
  // Taken right after the rebuild, when the new pair stands at the end of the list with the Dock's
  // window before the switcher's. With four windows recorded the Dock's is at index 2; with two it
  // is at index 0.
  const std::size_t windows = h.scene.windows.size();
  h.scene.run(0.2);
  ASSERT_GE(h.scene.windows.size(), windows);
  const dock::testing::RecordingWindow* dockWindow = h.scene.windows.at(windows - 2);
  ASSERT_TRUE(dockWindow->shown);
  // The canvas grows around the icon to give the flames room: an artwork 64 wide would become
  // 93.44.
  EXPECT_NEAR(dockWindow->artwork.width(), plain * 1.46, 0.01) << "the fire's canvas";
}

TEST(DockFinderTiles, TheNativeTileTakesOverWithinARecheckOfTheFinderStarting) {
  Harness h(true);
  h.tiles.configure(h.app());
  EXPECT_EQ(h.tiles.route().tile(), nullptr) << "the Finder is not running";
  EXPECT_TRUE(h.tracking());
  EXPECT_EQ(h.tiles.panels()[1]->refreshRate(), 24);
  ASSERT_TRUE(h.tiles.rechecking());

  h.finder(true);
  QElapsedTimer elapsed;
  elapsed.start();
  // The recheck is a real timer, so running the manual clock would not trigger it. The 5 s limit
  // only keeps a failure from hanging; promptness is checked separately below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.tiles.route().tile() != nullptr; }, 5000));
  EXPECT_LT(elapsed.elapsed(), 2000) << "one recheck, with room for a loaded machine";
  EXPECT_EQ(h.count("open 400"), 1u);
  EXPECT_DOUBLE_EQ(1 / h.tiles.route().tile()->frameInterval(), 24);
  EXPECT_EQ(h.tiles.panels().size(), 2u);
  EXPECT_FALSE(h.tracking()) << "the panels wait while the tile is native";

  // Quitting the Finder takes its tile's host away, and the next recheck has to notice this
  // without another configure.
  h.finder(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.tracking(); }, 5000)) << "the panels take over again";
}

// The native face looks from wherever the Finder's icon is: the pointer stands just right
// of the switcher button, just left of the Dock tile and far right of the off-screen
// place used when neither is found. Its shader hears of the switcher's selection.
TEST(DockFinderTiles, NativeFramesLookFromTheFindersIcon) {
  const struct {
    const char* name;
    bool tile;
    bool switcher;
    bool command;
    bool looksLeft;
    bool interacting;
  } rows[] = {
      {"the Dock tile", true, false, false, true, false},
      {"Command held with the switcher up: its selected button", true, true, true, false, true},
      {"the switcher up without Command: the Dock tile", true, true, false, true, false},
      {"Command held without a switcher: the Dock tile", true, false, true, true, false},
      {"no tile found: far off screen", false, false, false, false, false},
  };
  for (const auto& row : rows) {
    Harness h(true);
    std::optional<ShaderFrameInput> step;
    // Set before configure so that the glass shader uses it. It hands the base back unchanged and
    // keeps the latest input, through which the row sees whether the shader was told of an
    // interaction.
    h.renderers.shaderPass = [&step](const LocalApp&, const IconShader&, const QImage& base, int,
                                     double) -> ShaderFrames {
      return [&step, base](const ShaderFrameInput& input) {
        step = input;
        return base;
      };
    };
    h.finder(true);
    LocalApp glassy = h.app();
    glassy.style.iconShader = IconShader{.effect = ShaderEffect::glass, .motion = ShaderMotion::interaction};
    h.tiles.configure(glassy);
    // Puts the pointer at x 110, level with the tile. The tile's centre is at 182, so from there
    // the pointer is 72 to the left and the gaze is negative.
    h.pointAt({kTile.left() - 40, kTile.center().y()});
    h.scene.change([&](DesktopState& s) {
      s.modifierFlags = row.command ? platform::kCommandModifier : 0;
      std::vector<AXNode>& lists = s.applications.at(0).element->children;
      // The Finder's tile is the third child, so keeping two removes it and leaves the other apps
      // in place.
      if (!row.tile) lists.at(0).children.resize(2);
      if (!row.switcher) return;
      AXNode button;
      button.set("AXRole", std::string("AXButton"));
      button.set("AXTitle", std::string("Finder"));
      // Spans x 30 to 94 with its centre at 62, so the same pointer at 110 is 48 to its right and
      // the gaze turns positive. The sign alone therefore tells which icon the face looks from.
      button.set("AXFrame", QRectF(kTile.left() - 120, kTile.top(), 64, 64));
      AXNode switcher;
      switcher.set("AXRole", std::string("AXList"));
      switcher.set("AXSubrole", std::string("AXProcessSwitcherList"));
      switcher.set("AXFrame", QRectF(0, kTile.top() - 8, 400, 80));
      switcher.children = {button};
      // An index into children: the only button is the selected one, which the interacting row
      // relies on.
      switcher.selectedChildren = std::vector<std::size_t>{0};
      lists.push_back(switcher);
    });
    ASSERT_TRUE(h.tiles.nativeFrame()) << row.name;
    const FinderFaceView* face = h.tiles.nativeFace();
    EXPECT_EQ(face->frameImage().size(), QSize(256, 256)) << row.name;
    EXPECT_EQ(face->pose().x < 0, row.looksLeft) << row.name << ": x " << face->pose().x;
    ASSERT_TRUE(step) << row.name;
    EXPECT_EQ(step->interacting, row.interacting) << row.name;
  }
}

TEST(DockFinderTiles, TheNativeCompositeIsMadeAgainOnlyForANewFaceOrMovingDecorations) {
  Harness h(true);
  h.finder(true);
  LocalApp decorated = h.app();
  decorated.style.dressUp = kSteadyLights;
  h.tiles.configure(decorated);
  const std::optional<QImage> first = h.tiles.nativeFrame();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), QSize(256, 256));
  EXPECT_EQ(first->pixelColor(128, 128), QColor(Qt::green)) << "the decorations over the face";
  // Copies of a QImage share a cache key and a newly drawn image gets another, so equal keys prove
  // that the composite was reused, which comparing pixels could not.
  EXPECT_EQ(h.tiles.nativeFrame()->cacheKey(), first->cacheKey()) << "the same face";

  // The steady decorations are unchanged here, so the moved pointer is the only reason for a new
  // composite.
  h.pointAt({1400, 100});
  const std::optional<QImage> looking = h.tiles.nativeFrame();
  EXPECT_NE(looking->cacheKey(), first->cacheKey()) << "a new gaze";

  decorated.style.dressUp = kTwinklingLights;
  h.tiles.configure(decorated);
  const std::optional<QImage> moving = h.tiles.nativeFrame();
  // Nothing changes between these two calls, neither pointer nor record, so the new key comes from
  // the decorations' own motion.
  EXPECT_NE(h.tiles.nativeFrame()->cacheKey(), moving->cacheKey()) << "moving decorations";
}

TEST(DockFinderTiles, AFinderCopyMakesThePanelsConcentrate) {
  Harness h(false);
  h.finder(true, {progressWindow(kFinderCopyText)});
  h.tiles.configure(h.app());
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.tiles.activity().copying(); }, 5000));
  // The copy is noticed in real time, but the pose changes only when a panel draws, so the manual
  // clock has to advance by a few frames first.
  h.scene.run(0.1);
  EXPECT_TRUE(h.tiles.faceView(0)->pose().concentrating);
  EXPECT_TRUE(h.poses.back().concentrating);

  // The window stays open and only its text changes, so the end of a copy is recognised from the
  // text and not from the window closing.
  h.finder(true, {progressWindow("Copied.")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !h.tiles.activity().copying(); }, 5000));
  h.scene.run(0.1);
  EXPECT_FALSE(h.tiles.faceView(0)->pose().concentrating);
}

}  // namespace
}  // namespace kd
