// One app drawn through every surface the program shows it on (the stage's previews and
// mock panels, the Dock's panel, the sidebar, the export, the share card and the looks
// sheet), for a table of looks: each surface must show the same picture, scaled to one
// size. Each look is shown as the editor made it, laid on another app as a saved look,
// and as that app comes back after a restart. Where a surface differs on purpose, its
// row says so. A finish that moves runs on the stage as on the Dock tile.
#include "app/FinishRenderers.h"
#include "app/ModelEditor.h"
#include "app/ModelInspector.h"
#include "app/ModelLooks.h"
#include "app/ModelStage.h"
#include "app/ShareRenderers.h"
#include "app/StagePreviews.h"
#include "dock/native/DockRendering.h"
#include "dock/native/NativeTile.h"
#include "dock/native/NativeTileContext.h"
#include "dock/testing/CompositingManager.h"
#include "dock/testing/OverlayScene.h"
#include "dock/testing/ScreenPresenters.h"
#include "dock/testing/ScreenShot.h"
#include "dock/tiles/DockCustomTiles.h"
#include "editor/ArtworkImport.h"
#include "editor/EditorDefaults.h"
#include "editor/InspectorChoices.h"
#include "editor/views/PreviewStage.h"
#include "finish/LocalAppArtwork.h"
#include "live/ai/live/AssistantApp.h"
#include "looks/views/LookSheet.h"
#include "model/ModelHarness.h"
#include "platform/widgets/StandInDockWindow.h"
#include "sharing/SharedIconCreation.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kd {
namespace {

// Every surface is compared at this side, the icon's canvas filling it.
constexpr int kOneIconSide = 96;

// Opaque artwork whose every region differs: a diagonal ramp with a dark disc in the top
// left, so that a picture moved, scaled or turned over shows.
QByteArray oneIconArtwork() {
  QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  QLinearGradient ramp(0, 0, 256, 256);
  ramp.setColorAt(0, QColor(240, 200, 40));
  ramp.setColorAt(1, QColor(40, 120, 220));
  painter.fillRect(image.rect(), ramp);
  painter.setBrush(QColor(30, 20, 60));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(70, 70), 40, 40);
  painter.end();
  return pngData(image);
}

QByteArray squareEmblem() {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(220, 30, 30));
  return pngData(image);
}

struct Look {
  std::string name;
  std::function<void(Style&)> apply;
};

std::vector<Look> oneIconLooks() {
  std::vector<Look> looks;
  looks.push_back({"plain", [](Style&) {}});
  looks.push_back({"treatment", [](Style& s) {
                     ArtworkTreatment treatment;
                     treatment.mode = ArtworkColorMode::inks;
                     s.setCurrentTreatment(treatment);
                   }});
  for (const auto& effect : enumCases(ShaderEffect{})) {
    looks.push_back({"shader " + std::string(effect.raw), [value = effect.value](Style& s) {
                       s.iconShader = IconShader{.effect = value, .motion = ShaderMotion::still};
                     }});
  }
  const std::vector<std::pair<std::string, DressUp>> decorations = {
      {"eyes", DressUp{.eyes = true}},
      {"lights", DressUp{.lights = true, .motion = ShaderMotion::still}},
      {"snow globe", DressUp{.snow = true}},
      {"barricade", DressUp{.construction = true}},
      {"snow cap", DressUp{.snowCap = true}},
      {"confetti", DressUp{.confetti = true}},
      {"foliage", DressUp{.foliage = std::set<Foliage>{Foliage::ivy}}},
  };
  for (const auto& [name, dressUp] : decorations) {
    looks.push_back({"decoration " + name, [d = dressUp](Style& s) { s.dressUp = d; }});
  }
  looks.push_back({"emblem image", [](Style& s) { s.emblem = squareEmblem(); }});
  looks.push_back({"emblem emoji", [](Style& s) { s.emblem = emojiPng(QStringLiteral("🚀")); }});
  looks.push_back({"foil, eyes and an emoji over replaced colours", [](Style& s) {
                     ArtworkTreatment treatment;
                     treatment.mode = ArtworkColorMode::replace;
                     treatment.replacements = {{.source = {0.94, 0.78, 0.16}, .target = {0.2, 0.8, 0.3}}};
                     s.setCurrentTreatment(treatment);
                     s.iconShader = IconShader{.effect = ShaderEffect::foil, .motion = ShaderMotion::still};
                     s.dressUp = DressUp{.eyes = true};
                     s.emblem = emojiPng(QStringLiteral("🚀"));
                   }});
  looks.push_back({"fire with lights and an emblem", [](Style& s) {
                     s.iconShader = IconShader{.effect = ShaderEffect::fire, .motion = ShaderMotion::still};
                     s.dressUp = DressUp{.lights = true, .motion = ShaderMotion::still};
                     s.emblem = squareEmblem();
                   }});
  looks.push_back({"snow with a snow cap", [](Style& s) {
                     s.iconShader = IconShader{.effect = ShaderEffect::snow, .motion = ShaderMotion::still};
                     s.dressUp = DressUp{.snowCap = true};
                   }});
  looks.push_back({"badge effect with glass", [](Style& s) {
                     s.iconShader = IconShader{.effect = ShaderEffect::glass, .motion = ShaderMotion::still};
                   }});
  return looks;
}

// `image` brought to a square of kOneIconSide, covering it.
QImage atOneSize(const QImage& image) {
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
      .scaled(kOneIconSide, kOneIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// How far `shown` is from `expected` where the expected picture is opaque (a surface may
// show its backdrop elsewhere) and `shown` has anything: the largest mean channel difference of an 8 × 8 grid's
// cells, both pictures first brought down to 32 pixels, where resampling a 48-point
// preview and a 1024-pixel export agree. Cells whose top lies below `footFrom` (a share of
// the side) are left out.
double worstCellDifference(const QImage& expected, const QImage& shown, double footFrom = 1) {
  constexpr int kCompared = 32;
  const auto small = [](const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(kCompared, kCompared, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  };
  const QImage a = small(expected);
  const QImage b = small(shown);
  constexpr int kCells = 8;
  const int cell = kCompared / kCells;
  double worst = 0;
  for (int cy = 0; cy < kCells; ++cy) {
    if (cy * cell >= footFrom * kCompared) break;
    for (int cx = 0; cx < kCells; ++cx) {
      double sum = 0;
      int count = 0;
      for (int y = cy * cell; y < (cy + 1) * cell; ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = cx * cell; x < (cx + 1) * cell; ++x) {
          // Where the stage's card ends, a preview's canvas is cut: nothing there to compare.
          if (qAlpha(ra[x]) < 240 || qAlpha(rb[x]) == 0) continue;
          sum += (std::abs(qRed(ra[x]) - qRed(rb[x])) + std::abs(qGreen(ra[x]) - qGreen(rb[x])) +
                  std::abs(qBlue(ra[x]) - qBlue(rb[x]))) /
                 3.0;
          ++count;
        }
      }
      if (count > cell * cell / 4) worst = std::max(worst, sum / count);
    }
  }
  return worst;
}

// Measured: correct surfaces stay below about 29 (thin strokes and flames resampled into a
// 48-point preview); each fault this table has caught measured 40 or more.
constexpr double kOneIconTolerance = 32;

class OneIconTest : public ModelHarness, public ::testing::WithParamInterface<std::size_t> {
 protected:
  OneIconTest()
      : finish_({.clock = standIn.system.clock,
                 .motion = standIn.system.desktop.motion,
                 .onBattery = [] { return false; },
                 .pointer = [this] { return pointer_; }}),
        dockRendering_(false, overlays_.defaults),
        dockContext_{.rendering = dockRendering_,
                     .toolPath = "",
                     .now = [this] { return overlays_.now(); },
                     .surfaceVisible = [](double) { return true; },
                     .open = [](pid_t, const char*, bool&) -> KDNativeTile* { return nullptr; },
                     .draw = [](KDNativeTile*, const QImage&, unsigned, bool&) { return false; },
                     .close = [](KDNativeTile*) {}} {
    finish_.addTo(renderers);
    // Not one of the stage's neighbours, which would stand beside it in the mock panels.
    const std::string path = bundle("Applications/Studio.app", "com.example.Studio");
    LocalApp app{
        .id = QUuid::createUuid(), .url = url(path), .bundleID = "com.example.Studio", .original = oneIconArtwork()};
    writeApps({app});
    // Another installed app, not configured yet, that a saved look is laid on: its icon is
    // taken as the program takes any app's, at 1024 pixels.
    lookTarget_ = url(bundle("Applications/Quill Notes.app", "com.example.QuillNotes", false));
    write("Applications/Quill Notes.app/Contents/Resources/AppIcon.png", oneIconArtwork());
    presenters_ = std::make_unique<PresenterServices>(PresenterServices{
        overlays_.system.system, dockContext_, dockRendering_, overlays_.defaults, renderers, overlays_.clock});
    open(app.url);
  }

  // Starts the store over the data folder, as the program starts, with the editor's parts
  // and the Dock's tiles over it and the app at `selected` chosen; a store already running
  // ends first.
  void open(const QUrl& selected) {
    tiles_.reset();
    stage_.reset();
    editorModel_.reset();
    stageModel_.reset();
    import_.reset();
    inspector_.reset();
    model_.reset();
    model_ = makeModel();
    select(selected);
    inspector_ = std::make_unique<ModelInspector>(*model_, renderers, originals, launcher);
    import_ = std::make_unique<ArtworkImport>(*inspector_, standIn.system.filePanels);
    stageModel_ = std::make_unique<ModelStage>(*model_, renderers, originals, *import_);
    editorModel_ = std::make_unique<ModelEditor>(*model_, renderers, dockRendering);
    PreviewRenderers stageRenderers;
    addStageFinish(stageRenderers, renderers, [this] { return pointer_; });
    stage_ = std::make_unique<PreviewStage>(
        StageModels{*stageModel_, *stageModel_, *stageModel_}, defaults,
        StageServices{standIn.system.wallpaper, standIn.system.appearance, standIn.system.clock,
                      standIn.system.desktop.motion, stageRenderers});
    stage_->resize(900, 700);
    stage_->setAreaHeight(700);
    stage_->show();
    tiles_ = std::make_unique<DockCustomTiles>(*presenters_, feeds_);
  }

  LocalApp app() const { return *model_->localApp(); }

  // Chooses the configured app at `url` in the sidebar.
  void select(const QUrl& url) {
    const auto found = std::ranges::find(model_->localApps(), url, &LocalApp::url);
    ASSERT_NE(found, model_->localApps().end()) << url.toString().toStdString();
    model_->selectLocal(*found);
  }

  // The stage's previews of the edited icon, each cut to the icon's canvas.
  std::vector<std::pair<std::string, QImage>> stagePreviews(double canvasScale) {
    std::vector<std::pair<std::string, QImage>> shown;
    for (const bool panels : {false, true}) {
      defaults.set(kPreviewPanels, panels);
      stage_->refresh();
      // The last look's decoration views go as the event loop lets them.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QWidget* card = stage_->card();
      const QImage grabbed = card->grab().toImage();
      const std::vector<QRectF> tiles = stage_->previewTiles();
      for (std::size_t i = 0; i < tiles.size(); ++i) {
        const QRectF icon = tiles[i];
        const double side = icon.width() * canvasScale;
        const QRectF canvas(icon.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        shown.push_back({std::string(panels ? "mock panel " : "stage preview ") + std::to_string(i),
                         atOneSize(grabbed.copy(canvas.toAlignedRect()))});
      }
    }
    return shown;
  }

  // The Dock as the user sees it before anything moves: the app's own icon on its tile, the
  // panel over it (none for an app without edits); and the rectangle the panel covers.
  QImage dockTile(const LocalApp& shown, double canvasScale, std::optional<QRectF>* placed) {
    LocalApp onDock = shown;
    onDock.url = QUrl::fromLocalFile("/Applications/Safari.app");
    // A new look builds a new tile, whose Dock panel opens the next window.
    const std::size_t before = overlays_.windows.size();
    tiles_->configure({onDock});
    overlays_.run(0.1);
    QImage image(kOneIconSide, kOneIconSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF canvas(0, 0, kOneIconSide, kOneIconSide);
    const double icon = kOneIconSide / canvasScale;
    painter.drawImage(QRectF(canvas.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)),
                      QImage::fromData(shown.original));
    placed->reset();
    if (overlays_.windows.size() > before && overlays_.windows[before]->shown) {
      const dock::testing::RecordingWindow& window = *overlays_.windows[before];
      *placed = window.artwork;
      window.painted->paint(painter, canvas);
    }
    return image;
  }

  // Every surface of the selected app against its finished icon, and `more` beside them;
  // pictures of a surface that differs are kept under `kept`'s name.
  void expectOneIcon(const std::string& kept, std::vector<std::pair<std::string, QImage>> more) {
    SCOPED_TRACE(kept);
    const LocalApp shown = app();
    const double canvasScale = shown.activeShader() ? shown.activeShader()->canvasScale() : 1;
    const QImage finished = LocalAppArtwork(shown, renderers).icon();
    ASSERT_FALSE(finished.isNull());
    const QImage expected = atOneSize(finished);
    std::vector<std::pair<std::string, QImage>> surfaces = std::move(more);

    // "Export PNG…" writes a file where the save panel says.
    const std::string file = folder.file("export.png");
    standIn.filePanels.answer({file});
    model_->exportLocal(shown);
    surfaces.push_back({"export", QImage(QString::fromStdString(file))});
    surfaces.push_back({"sidebar", editorModel_->stillIcon(shown)});

    const sharing::SharedIconCreation card = shareCard();
    EXPECT_DOUBLE_EQ(card.canvasScale, canvasScale) << "share card";
    surfaces.push_back({"share card", card.frame(std::nullopt, 512)});

    for (auto& each : stagePreviews(canvasScale)) surfaces.push_back(std::move(each));

    std::optional<QRectF> placed;
    surfaces.push_back({"Dock tile", dockTile(shown, canvasScale, &placed)});
    if (placed) {
      // The stand-in Dock's tile is 64 points, its icon drawn at 0.94 of that and 2 pixels
      // of edge: the panel covers the icon times the canvas scale.
      EXPECT_NEAR(placed->width(), (0.94 * 64 + 2) * canvasScale, 1) << "Dock panel";
      EXPECT_NEAR(placed->height(), (0.94 * 64 + 2) * canvasScale, 1) << "Dock panel";
    } else {
      // An app without edits keeps the Dock's own icon: no panel covers it.
      EXPECT_FALSE(shown.hasEdits()) << "Dock panel missing";
    }

    for (const auto& [surface, image] : surfaces) {
      ASSERT_FALSE(image.isNull()) << surface;
      // The mock switcher's name overlaps its tile's foot, as the switcher's own does.
      const double foot = surface == "mock panel 0" ? 0.75 : 1;
      const double difference = worstCellDifference(expected, atOneSize(image), foot);
      EXPECT_LT(difference, kOneIconTolerance) << surface;
      if (difference >= kOneIconTolerance) {
        // Kept beside the finished icon for a look at what differs.
        const QString artifacts = QStringLiteral(KD_TEST_ARTIFACTS "/one-icon/");
        QDir().mkpath(artifacts);
        const QString stem = artifacts + QString::fromStdString(kept).replace(' ', '-');
        expected.save(stem + "-finished.png");
        atOneSize(image).save(stem + "-" + QString::fromStdString(surface).replace(' ', '-') + ".png");
      }
    }
  }

  sharing::SharedIconCreation shareCard() {
    const sharing::SnapshotRenderers share = shareRenderers(
        {.renderers = renderers, .system = standIn.system, .defaults = defaults, .originals = originals});
    return sharing::SharedIconCreation(share, stageModel_->shareSubject(false, {}));
  }

  // The pointer on screen: far from every surface unless a test moves it.
  QPointF pointer_{-100000, -100000};
  FinishRenderers finish_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<ModelInspector> inspector_;
  std::unique_ptr<ArtworkImport> import_;
  std::unique_ptr<ModelStage> stageModel_;
  std::unique_ptr<ModelEditor> editorModel_;
  std::unique_ptr<PreviewStage> stage_;
  dock::testing::OverlayScene overlays_;
  DockRendering dockRendering_;
  NativeTileContext dockContext_;
  std::unique_ptr<PresenterServices> presenters_;
  // No music plays: the app here is no player.
  struct SilentFeed final : PlayerFeed {
    void configure(const std::optional<QUrl>&) override {}
    QImage image(const PlayerOptions&) override { return {}; }
    std::optional<PlayerSnapshot> sharePlayback(const PlayerOptions&) override { return std::nullopt; }
    std::string status() const override { return {}; }
    void requestAccess() override {}
  };
  struct SilentFeeds final : PlayerFeeds {
    PlayerFeed& forPlayer(MusicPlayer) override { return feed; }
    SilentFeed feed;
  } feeds_;
  std::unique_ptr<DockCustomTiles> tiles_;
  QUrl lookTarget_;
};

TEST_P(OneIconTest, EverySurfaceDrawsTheSamePicture) {
  const Look look = oneIconLooks().at(GetParam());
  SCOPED_TRACE(look.name);
  Style style;
  look.apply(style);
  model_->setStyle(style);
  expectOneIcon(look.name + " edited", {});

  // "Save Look…", then "Choose Apps…": the look laid on another app in a batch, as the
  // looks sheet does it, its preview strip showing the app with the look.
  const SavedLook saved = SavedLook::from(look.name, model_->style());
  std::optional<LookBatch> batch;
  {
    ModelLooks looks(*model_);
    looks.saveLook(saved);
    LookSheet sheet(looks, defaults, standIn.filePanels, {saved}, [] {});
    sheet.toggle(lookTarget_, saved);
    ASSERT_EQ(sheet.previews().count(lookTarget_), 1u) << sheet.message().toStdString();
    const QImage preview = sheet.previews().at(lookTarget_);
    sheet.apply(saved, false);
    batch = sheet.result();
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->items.at(0).outcome, LookOutcome::applied) << batch->items.at(0).detail.value_or("");
    select(lookTarget_);
    expectOneIcon(look.name + " by a look", {{"looks preview", preview}});
  }

  // Read back from the data folder by a store started anew, the batch's results with it.
  open(lookTarget_);
  ModelLooks restarted(*model_);
  LookSheet results(restarted, defaults, standIn.filePanels, {*batch}, [] {});
  expectOneIcon(look.name + " after a restart", {{"looks result", results.resultIcon(batch->items.at(0), saved)}});
}

// On an X display: the stage, the stand-in Dock with the panel over the app's tile, and
// the exported PNG of a look with a shader, a decoration and an emblem, kept as artifacts
// to be looked at.
TEST_F(OneIconTest, ScreenshotsOfTheStageTheDockAndTheExport) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  const dock::testing::CompositingManager compositor;
  Style style;
  oneIconLooks().at(oneIconLooks().size() - 4).apply(style);  // foil, eyes and an emoji
  model_->setStyle(style);
  const QString kept = QStringLiteral(KD_TEST_ARTIFACTS "/one-icon-screens/");
  QDir().mkpath(kept);
  ASSERT_TRUE(LocalAppArtwork(app(), renderers).icon().save(kept + "export.png"));

  dock::testing::OverlayScene scene;
  scene.change([](platform::DesktopState& s) { dock::testing::layDockTiles(s); });
  platform::StandInDockWindow dockWindow(scene.system.desktop);
  dockWindow.refresh();
  dock::testing::ScreenPresenters screen(scene, renderers);
  DockCustomTiles tiles(screen.services, feeds_);
  LocalApp onDock = app();
  onDock.url = QUrl::fromLocalFile("/Applications/Safari.app");
  tiles.configure({onDock});
  screen.clock.update(scene.now());
  defaults.set(kPreviewPanels, false);
  stage_->refresh();
  stage_->move(450, 0);
  stage_->raise();
  QTest::qWait(800);
  const QImage whole = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  ASSERT_FALSE(whole.isNull());
  whole.save(kept + "screen.png");
  whole.copy(QRect(0, 680, 420, 120)).save(kept + "dock.png");
  whole.copy(stage_->frameGeometry()).save(kept + "stage.png");
  tiles.configure({});
  screen.clock.stopDisplayClocks();
}

// The stage runs a finish that moves as the Dock tile runs it: it plays in the previews and
// follows the pointer over the largest one; one that stands still (Still, Reduce Motion,
// Low Power Mode) keeps the still every surface shows.
class StageFinishTest : public OneIconTest {
 protected:
  void wear(const IconShader& shader, bool reduceMotion = false, bool lowPower = false) {
    platform::DesktopState state = standIn.desktop.state();
    state.reduceMotion = reduceMotion;
    state.lowPowerMode = lowPower;
    standIn.desktop.setState(state);
    Style style;
    style.iconShader = shader;
    model_->setStyle(style);
    stage_->refresh();
  }

  // The frames the previews show as the clock moves on, until one differs from `from`;
  // null when none does within `tries` steps.
  QImage nextFrame(const QImage& from, int tries) {
    for (int i = 0; i < tries; ++i) {
      standIn.clock.advance(0.05);
      QTest::qWait(20);
      QImage frame = stage_->shownFrame();
      if (frame != from) return frame;
    }
    return {};
  }
};

TEST_F(StageFinishTest, AFinishThatMovesPlaysAndOneThatStandsStillKeepsItsStill) {
  const struct {
    const char* name;
    IconShader shader;
    bool reduceMotion;
    bool lowPower;
    bool moves;
  } cases[] = {
      {"Automatic", {.effect = ShaderEffect::chrome, .motion = ShaderMotion::automatic}, false, false, true},
      {"Always Animate", {.effect = ShaderEffect::fire, .motion = ShaderMotion::always}, false, false, true},
      {"Still", {.effect = ShaderEffect::chrome, .motion = ShaderMotion::still}, false, false, false},
      {"Reduce Motion", {.effect = ShaderEffect::fire, .motion = ShaderMotion::always}, true, false, false},
      {"Low Power Mode", {.effect = ShaderEffect::chrome, .motion = ShaderMotion::automatic}, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wear(c.shader, c.reduceMotion, c.lowPower);
    ASSERT_EQ(stage_->shownCase(), PreviewCase::shader);
    EXPECT_EQ(stage_->tickInterval().has_value(), !c.reduceMotion && c.shader.canAnimate());
    const QImage first = stage_->shownFrame();
    ASSERT_FALSE(first.isNull());
    if (c.moves) {
      // The first frame drawn over the icon, then the finish moving on.
      const QImage drawn = nextFrame(first, 250);
      ASSERT_FALSE(drawn.isNull());
      EXPECT_FALSE(nextFrame(drawn, 250).isNull());
    } else {
      EXPECT_TRUE(nextFrame(first, 20).isNull());
    }
  }
}

// Gold lies still until the pointer comes over the icon, and its light follows the
// pointer there, as over the Dock tile.
TEST_F(StageFinishTest, TheFinishFollowsThePointerOverTheLargestPreview) {
  wear({.effect = ShaderEffect::gold, .motion = ShaderMotion::automatic});
  const QImage away = stage_->shownFrame();
  ASSERT_FALSE(away.isNull());
  EXPECT_TRUE(nextFrame(away, 20).isNull()) << "no pointer over the icon, nothing moves";

  const QRectF tile = stage_->previewTiles().front();
  const QRectF icon(stage_->card()->mapToGlobal(tile.topLeft()), tile.size());
  pointer_ = icon.center() - QPointF(icon.width() * 0.3, 0);
  QImage left = nextFrame(away, 250);
  ASSERT_FALSE(left.isNull());
  // Until the frame under way lands.
  for (QImage later = nextFrame(left, 10); !later.isNull(); later = nextFrame(left, 10)) left = later;

  pointer_ = icon.center() + QPointF(icon.width() * 0.3, 0);
  EXPECT_FALSE(nextFrame(left, 250).isNull()) << "the light moves with the pointer";
}

INSTANTIATE_TEST_SUITE_P(Looks, OneIconTest, ::testing::Range<std::size_t>(0, oneIconLooks().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& look) {
                           std::string name;
                           const std::string spaced = oneIconLooks().at(look.param).name;
                           for (const char c : spaced) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace kd
