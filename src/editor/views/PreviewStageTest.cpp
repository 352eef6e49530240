#include "editor/views/PreviewStage.h"

#include "artwork/compositor/PngData.h"
#include "decorations/views/DecorationHandles.h"
#include "decorations/views/DressUpPreview.h"
#include "decorations/views/HandleDot.h"
#include "editor/EditorDefaults.h"
#include "editor/FakeStageImport.h"
#include "editor/FakeStageModel.h"
#include "editor/FakeStageReadings.h"
#include "editor/MailPreviewMode.h"
#include "editor/PreviewEditing.h"
#include "editor/SprigEditing.h"
#include "editor/StageGeometry.h"
#include "editor/StagePart.h"
#include "editor/views/CanvasEditing.h"
#include "editor/views/DropOnStage.h"
#include "live/ai/views/ThinkingStage.h"
#include "live/ai/views/UsageStage.h"
#include "live/browsers/views/ChromeExample.h"
#include "live/browsers/views/SafariSamples.h"
#include "live/mail/views/MailStage.h"
#include "platform/desktop/AppearanceStandIn.h"
#include "platform/desktop/WallpaperStandIn.h"
#include "shaders/ScaledAboutCenter.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace kd {
namespace {

// Reduce Motion as a test sets it.
class FakeMotion final : public platform::MotionPreferences {
 public:
  bool reduceMotion() const override { return reduce; }
  bool lowPowerMode() const override { return false; }
  platform::Subscription onChange(std::function<void()>) override { return {}; }
  bool reduce = false;
};

// The children of `parent` that are a `T`, for widgets without a meta-object of their own.
template <class T>
std::vector<T*> childrenOf(QObject* parent) {
  std::vector<T*> found;
  for (QObject* child : parent->children()) {
    if (auto* each = dynamic_cast<T*>(child)) found.push_back(each);
  }
  return found;
}

class PreviewStageTest : public ::testing::Test {
 protected:
  PreviewStageTest() { model_.currentStyle.hidesUsage = false; }

  // Saves the card as a test artifact and returns it.
  QImage shoot(PreviewStage& stage, const char* name) {
    QImage shot = stage.card()->grab().toImage();
    QDir().mkpath(KD_TEST_ARTIFACTS);
    shot.save(QString(KD_TEST_ARTIFACTS "/stage-%1.png").arg(name));
    return shot;
  }

  StageServices services() { return {wallpaper_, appearance_, clock_, motion_, {}, {&thinking_, &usage_}}; }
  StageModels models() { return {model_, readings_, import_}; }

  testing::TestFolder folder_;
  UserDefaults defaults_{folder_.file("defaults.json")};
  FakeStageModel model_;
  FakeStageReadings readings_;
  FakeStageImport import_;
  platform::WallpaperStandIn wallpaper_;
  platform::AppearanceStandIn appearance_;
  platform::ManualClock clock_;
  FakeMotion motion_;
  ThinkingStage thinking_{model_, readings_, clock_};
  UsageStage usage_{model_, readings_, motion_};
};

TEST_F(PreviewStageTest, ComposesOncePerChangeAndShowsTheExamplePercentage) {
  model_.profile = true;
  model_.currentStyle.showsRemaining = true;
  PreviewStage stage(models(), defaults_, services());
  stage.resize(288, 600);
  stage.show();
  const int before = model_.composes;
  model_.setSample(true);
  EXPECT_EQ(model_.composes, before + 1);
  EXPECT_EQ(stage.composedIcon().size(), QSize(512, 512));
  bool found = false;
  for (const QLabel* label : stage.findChildren<QLabel*>()) found = found || label->text() == "53%";
  EXPECT_TRUE(found) << "example 47 with the remaining share shown";
  // Painting draws what was composed; it composes nothing.
  shoot(stage, "dark");
  EXPECT_EQ(model_.composes, before + 1);
}

// An arrival dips the card once on the editor's clock: faded and 4 points lower, then
// eased back; ending it ends a dip at once, and under Reduce Motion it never dips.
TEST_F(PreviewStageTest, AnArrivalDipsTheCardOnce) {
  PreviewStage stage(models(), defaults_, services());
  stage.resize(288, 600);
  stage.show();
  const QImage still = shoot(stage, "arrival-still");
  struct Step {
    double advance;
    std::optional<bool> active;
    bool reduce;
    ArrivalDip dip;
  };
  const Step steps[] = {
      {0, true, false, {0.45, 4}},
      {0.166, std::nullopt, false, {0.93125, 0.5}},
      {0.2, std::nullopt, false, {1, 0}},
      {0, false, false, {1, 0}},
      {0, true, false, {0.45, 4}},
      {0.1, false, false, {1, 0}},
      {0, true, true, {1, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << step.advance << " " << step.active.value_or(false));
    clock_.advance(step.advance);
    motion_.reduce = step.reduce;
    if (step.active) stage.setArrival(*step.active);
    EXPECT_NEAR(stage.arrivalDip().opacity, step.dip.opacity, 1e-9);
    EXPECT_NEAR(stage.arrivalDip().drop, step.dip.drop, 1e-9);
    if (step.dip.drop == 4) {
      // The whole card is drawn lower and fainter: its top rows show what lies behind it.
      const QImage dipped = shoot(stage, "arrival-dipped");
      const QPoint top(144, 1);
      EXPECT_NE(dipped.pixelColor(top * dipped.devicePixelRatio()), still.pixelColor(top * still.devicePixelRatio()));
    }
  }
}

TEST_F(PreviewStageTest, DropsImportOneIconFileAndRefuseTheRest) {
  PreviewStage stage(models(), defaults_, services());
  stage.resize(288, 600);
  dropOnStage(stage, {QUrl::fromLocalFile("/tmp/ICON.PNG")});
  EXPECT_EQ(import_.imports, (std::vector<QUrl>{QUrl::fromLocalFile("/tmp/ICON.PNG")}));
  dropOnStage(stage, {QUrl::fromLocalFile("/tmp/a.jpg")});
  EXPECT_EQ(model_.notes, (std::vector<std::string>{"Drop one ICNS, PNG, or .icon file onto the preview."}));
  EXPECT_EQ(import_.imports.size(), 1U);

  LocalApp mail;
  mail.mailActivity = MailOptions{};
  model_.app = mail;
  stage.refresh();
  dropOnStage(stage, {QUrl::fromLocalFile("/tmp/b.png")});
  EXPECT_EQ(import_.imports.size(), 1U);
  EXPECT_EQ(model_.notes.size(), 1U) << "live apps refuse silently";
}

TEST_F(PreviewStageTest, HintFollowsTheStyleAndTheSection) {
  PreviewStage stage(models(), defaults_, services());
  EXPECT_EQ(stage.hint(), "Drop a PNG, ICNS, or .icon here");
  model_.currentStyle.emblem = QByteArray("png");
  emit model_.changed();
  EXPECT_EQ(stage.hint(), "Drag the emblem to move it or a corner to resize it");
}

TEST_F(PreviewStageTest, BackdropsAndPanelsAsDrawn) {
  QTemporaryDir dir;
  QImage picture(1600, 900, QImage::Format_RGB32);
  picture.fill(QColor(200, 40, 40));
  ASSERT_TRUE(picture.save(dir.filePath("wall.png")));

  PreviewStage stage(models(), defaults_, services());
  stage.resize(288, 700);
  stage.show();
  const auto pixel = [&](const QImage& shot, QPointF at) {
    return shot.pixelColor((at * shot.devicePixelRatio()).toPoint());
  };

  const QImage dark = shoot(stage, "backdrop-dark");
  EXPECT_LT(pixel(dark, {20, 20}).lightness(), 30);
  stage.setBackdrop("Light");
  const QImage light = shoot(stage, "backdrop-light");
  EXPECT_GT(pixel(light, {20, 20}).lightness(), 230);

  stage.setBackdrop("Wallpaper");
  wallpaper_.set({dir.filePath("wall.png").toStdString(), std::nullopt});
  const QImage wall = shoot(stage, "backdrop-wallpaper");
  EXPECT_EQ(pixel(wall, {20, 20}), QColor(200, 40, 40));
  wallpaper_.set({});
  shoot(stage, "backdrop-unavailable");

  stage.setBackdrop("Dark");
  defaults_.set(kPreviewPanels, true);
  const QImage panels = shoot(stage, "panels");
  // The edited tile sits in the Dock row's middle: the fake's grey icon, not a neighbour.
  const QRectF card(stage.card()->rect());
  const QPointF dockMiddle(card.center().x(), card.bottom() - 8 - 29);
  EXPECT_EQ(pixel(panels, dockMiddle), QColor(Qt::gray));

  // Each panel is one named group to assistive technology, over where it is drawn.
  const auto groups = [&] {
    std::map<QString, QRect> found;
    QAccessibleInterface* cardElement = QAccessible::queryAccessibleInterface(stage.card());
    for (int i = 0; cardElement != nullptr && i < cardElement->childCount(); ++i) {
      const QAccessibleInterface* child = cardElement->child(i);
      if (child->role() == QAccessible::Grouping && !child->state().invisible) {
        found[child->text(QAccessible::Name)] = child->rect();
      }
    }
    return found;
  };
  const std::map<QString, QRect> named = groups();
  ASSERT_EQ(named.size(), 2u);
  ASSERT_TRUE(named.contains("Dock preview"));
  ASSERT_TRUE(named.contains("App switcher preview"));
  EXPECT_TRUE(named.at("Dock preview").contains(stage.card()->mapToGlobal(dockMiddle.toPoint())));
  EXPECT_LT(named.at("App switcher preview").bottom(), named.at("Dock preview").top());
  defaults_.set(kPreviewPanels, false);
  EXPECT_TRUE(groups().empty());
}

// A room's part as the stage sees it: what it paints over each preview of the selection,
// with the pointer, its switch under the stage's own and its controls under that, the
// section opened last and whether the stage shows.
class RecordingStagePart final : public StagePart {
 public:
  std::optional<StageSwitch> toggle() const override { return StageSwitch{"Try the part", "The part's own switch."}; }
  bool showsToggle(const StageSelection&, const Style&) const override { return toggleShown; }
  bool switchedOn() const override { return on; }
  void setSwitchedOn(bool value) override { on = value; }
  QWidget* controls(QWidget* parent) override { return new QLabel("The part's controls", parent); }
  void paintOver(QPainter&, const StagePreview& preview) override { painted.push_back(preview); }
  void refresh(const std::optional<std::string>& section) override { lastSection = section; }
  void stageShown(bool value) override { shown.push_back(value); }

  bool on = false;
  bool toggleShown = true;
  std::vector<StagePreview> painted;
  std::optional<std::string> lastSection;
  std::vector<bool> shown;
};

TEST_F(PreviewStageTest, APartPaintsOverThePreviewsAndAddsItsSwitch) {
  RecordingStagePart part;
  StageServices withPart = services();
  withPart.parts.push_back(&part);
  auto stage = std::make_unique<PreviewStage>(models(), defaults_, withPart);
  stage->resize(288, 700);
  stage->show();
  EXPECT_EQ(part.shown, (std::vector<bool>{true}));
  QWidget* card = stage->card();
  const auto paintedOver = [&] {
    part.painted.clear();
    card->grab();
    std::vector<QRectF> tiles;
    for (const StagePreview& each : part.painted) tiles.push_back(each.tile);
    return tiles;
  };
  ASSERT_FALSE(stage->previewTiles().empty());
  EXPECT_EQ(paintedOver(), stage->previewTiles());
  EXPECT_FALSE(part.painted.front().pointer);
  const QPointF at(40, 50);
  QMouseEvent move(QEvent::MouseMove, at, card->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(card, &move);
  paintedOver();
  EXPECT_EQ(part.painted.front().pointer, at);
  // In the mock panels the switcher's preview is told from the Dock's.
  defaults_.set(kPreviewPanels, true);
  EXPECT_TRUE(std::ranges::is_permutation(paintedOver(), stage->previewTiles()));
  EXPECT_EQ(std::ranges::count_if(part.painted, [](const StagePreview& each) { return each.switcher; }), 1);

  stage->setLastSection("Emblem");
  EXPECT_EQ(part.lastSection, "Emblem");

  QCheckBox* toggle = nullptr;
  for (QCheckBox* box : stage->findChildren<QCheckBox*>()) {
    if (box->text() == "Try the part") toggle = box;
  }
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->toolTip(), "The part's own switch.");
  EXPECT_FALSE(toggle->isChecked());
  toggle->click();
  EXPECT_TRUE(part.on);
  part.on = false;
  emit part.changed();
  EXPECT_FALSE(toggle->isChecked()) << "the switch follows the part";
  part.on = true;
  stage->refresh();
  EXPECT_TRUE(toggle->isChecked()) << "and the part's state on each reading";
  EXPECT_TRUE(part.on);
  const QLabel* controls = nullptr;
  for (QLabel* label : stage->findChildren<QLabel*>()) {
    if (label->text() == "The part's controls") controls = label;
  }
  ASSERT_NE(controls, nullptr);
  EXPECT_GT(controls->geometry().top(), toggle->geometry().bottom()) << "the controls lie under the switches";
  part.toggleShown = false;
  stage->refresh();
  EXPECT_TRUE(toggle->isHidden());

  stage.reset();
  EXPECT_EQ(part.shown.back(), false) << "a stage that goes hides";
}

// "Replay Thinking" plays on the Dock tile for 5 s, unless the example percentage shows.
TEST_F(PreviewStageTest, ThinkingReplaysOnTheDockOnlyWithoutTheExample) {
  model_.profile = true;
  clock_.set(50);
  PreviewStage stage(models(), defaults_, services());
  thinking_.play(false);
  thinking_.play(true);
  EXPECT_EQ(readings_.dockThinking, (std::vector<double>{55}));
  model_.setSample(true);
  thinking_.play(true);
  EXPECT_EQ(readings_.dockThinking.size(), 1U);
}

// The Mail picker shows for a Mail app without custom artwork; the chosen scene plays on
// the card from its start.
TEST_F(PreviewStageTest, MailPreviewPickerChoosesTheScene) {
  LocalApp mail;
  mail.mailActivity = MailOptions{};
  QImage idle(8, 8, QImage::Format_ARGB32_Premultiplied);
  idle.fill(Qt::white);
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  idle.save(&png, "PNG");
  mail.original = png.data();
  model_.app = mail;
  std::vector<std::pair<std::string, double>> played;
  StageServices withMail = services();
  withMail.renderers.mailEnvelope = [&](const LocalApp&, const QImage& still, const std::string& mode, double elapsed,
                                        bool) {
    played.emplace_back(mode, elapsed);
    return still;
  };
  clock_.set(10);
  MailPreviewMode mode;
  MailStage scenes(mode, clock_);
  withMail.parts = {&usage_, &scenes};
  PreviewStage stage(models(), defaults_, withMail);
  stage.resize(288, 700);
  stage.show();
  QWidget* picker = nullptr;
  for (QWidget* child : stage.findChildren<QWidget*>()) {
    if (child->accessibleName() == "Mail preview") picker = child;
  }
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->isVisible());
  QToolButton* arrival = picker->findChild<QToolButton*>("arrival");
  ASSERT_NE(arrival, nullptr);
  EXPECT_EQ(arrival->text(), "Arrival");
  clock_.set(12);
  arrival->click();
  EXPECT_EQ(mode.mode(), "arrival");
  clock_.set(12.5);
  played.clear();
  stage.card()->grab();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back(), (std::pair<std::string, double>{"arrival", 0.5}));

  model_.currentStyle.artworkSource = ArtworkSource::custom;
  stage.refresh();
  EXPECT_FALSE(picker->isVisible()) << "custom artwork hides the picker";
}

// The previews tick at 30 frames a second while a usage change or a thinking strip plays,
// and stand still otherwise or under Reduce Motion.
TEST_F(PreviewStageTest, PreviewsTickWhileAnAnimationPlays) {
  model_.profile = true;
  model_.selected = QUuid::createUuid();
  const auto read = [&](double percent) {
    readings_.currentReading = Reading{.percent = percent, .reset = QDateTime::currentDateTimeUtc().addDays(1)};
    emit model_.changed();
  };
  read(40);
  PreviewStage stage(models(), defaults_, services());
  stage.resize(288, 700);
  stage.show();
  const auto settled = [&] { return stage.shownCase() == PreviewCase::still; };
  // What shows when the stage appears plays nothing.
  EXPECT_TRUE(settled());
  EXPECT_EQ(stage.tickInterval(), std::nullopt);

  read(80);
  EXPECT_EQ(stage.shownCase(), PreviewCase::usageChange);
  EXPECT_EQ(stage.tickInterval(), 1.0 / 30);
  EXPECT_EQ(stage.shownFrame().width(), UsageTransition::cellSide);
  ASSERT_TRUE(QTest::qWaitFor(settled, 5000));
  // The example percentage stops a running change and plays none of its own.
  read(20);
  model_.setSample(true);
  EXPECT_TRUE(settled());
  model_.setExample(90);
  EXPECT_TRUE(settled());

  thinking_.play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return stage.shownCase() == PreviewCase::thinkingStrip; }, 5000));
  EXPECT_EQ(stage.tickInterval(), 1.0 / 30);
  // Without a strip renderer the strip is the still frame.
  EXPECT_EQ(stage.shownFrame(), stage.composedIcon());
  motion_.reduce = true;
  EXPECT_EQ(stage.tickInterval(), std::nullopt);
}

// The stage's timeline ticks for as long as a finish may move, but draws again only the
// frames the finish changes: none while it rests on one frame, and only the previews'
// canvases (the fire overflowing the tiles) while it moves, never the card around them.
TEST_F(PreviewStageTest, TicksDrawOnlyTheFramesAFinishChanges) {
  LocalApp app{.id = QUuid::createUuid(), .bundleID = "com.example.finished"};
  app.style.iconShader = IconShader{.effect = ShaderEffect::fire, .motion = ShaderMotion::automatic};
  model_.app = app;
  model_.selected = app.id;
  QImage frame(64, 64, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::red);
  bool moving = false;
  StageServices finished = services();
  finished.renderers.shader = [&](const LocalApp&, const QRectF&, int) {
    if (moving) frame = frame.copy();
    return frame;
  };
  PreviewStage stage(models(), defaults_, finished);
  stage.resize(288, 700);
  stage.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
  ASSERT_EQ(stage.shownCase(), PreviewCase::shader);
  ASSERT_EQ(stage.tickInterval(), 1.0 / 30);
  struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        ++paints;
        painted += static_cast<QPaintEvent*>(event)->region();
      }
      return false;
    }
    int paints = 0;
    QRegion painted;
  } counter;
  QCoreApplication::processEvents();
  stage.card()->installEventFilter(&counter);
  // A second of ticks on the editor's clock.
  const auto second = [&] {
    for (int i = 0; i < 30; ++i) {
      clock_.advance(1.0 / 30);
      stage.tick();
      QCoreApplication::processEvents();
    }
  };
  second();
  EXPECT_EQ(counter.paints, 0) << "the finish drew the same frame each time";

  moving = true;
  second();
  EXPECT_GE(counter.paints, 30);
  QRegion canvases;
  for (const QRectF& tile : stage.previewTiles()) {
    canvases += scaledAboutCenter(tile, 1.46).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  EXPECT_TRUE(counter.painted.subtracted(canvases).isEmpty());
  EXPECT_FALSE(QRegion(stage.card()->rect()).subtracted(counter.painted).isEmpty()) << "the backdrop stays";
}

// A new count of clicks on the profile's row plays its usage again from 0; the same count
// plays nothing, and neither does any count while the example percentage shows.
TEST_F(PreviewStageTest, AReplayPlaysTheUsageAgain) {
  model_.profile = true;
  model_.selected = QUuid::createUuid();
  readings_.currentReading = Reading{.percent = 40, .reset = QDateTime::currentDateTimeUtc().addDays(1)};
  PreviewStage stage(models(), defaults_, services());
  stage.resize(288, 700);
  stage.show();
  EXPECT_EQ(stage.shownCase(), PreviewCase::still);
  stage.setSelectionReplay(0);
  EXPECT_EQ(stage.shownCase(), PreviewCase::still);
  stage.setSelectionReplay(1);
  EXPECT_EQ(stage.shownCase(), PreviewCase::usageChange);
  model_.setSample(true);
  stage.setSelectionReplay(2);
  EXPECT_EQ(stage.shownCase(), PreviewCase::still);
}

// A new selection, a change of the usage's visibility, of the original icon or of the
// edited appearance, and any newest section but "Thinking" start the previews over: the
// thinking strip goes. The original icon also turns the example percentage off.
TEST_F(PreviewStageTest, PreviewsStartOverOnTheirWatchedChanges) {
  const struct {
    const char* name;
    std::function<void(PreviewStage&)> change;
    bool stripStays;
  } cases[] = {
      {"another selection", [this](PreviewStage&) { model_.selected = QUuid::createUuid(); }, false},
      {"usage hidden", [this](PreviewStage&) { model_.currentStyle.hidesUsage = true; }, false},
      {"the original icon", [this](PreviewStage&) { model_.restoredOn = true; }, false},
      {"the Thinking section", [](PreviewStage& stage) { stage.setLastSection("Thinking"); }, true},
      {"the Emblem section", [](PreviewStage& stage) { stage.setLastSection("Emblem"); }, false},
      {"the other appearance", [](PreviewStage& stage) { stage.followAppearance(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model_.profile = true;
    model_.selected = QUuid::createUuid();
    model_.currentStyle.hidesUsage = false;
    model_.restoredOn = false;
    model_.sampleOn = true;
    PreviewStage stage(models(), defaults_, services());
    stage.resize(288, 700);
    stage.show();
    thinking_.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.shownCase() == PreviewCase::thinkingStrip; }, 5000));
    c.change(stage);
    emit model_.changed();
    EXPECT_EQ(stage.shownCase() == PreviewCase::thinkingStrip, c.stripStays);
    EXPECT_EQ(model_.sample(), !model_.restoredOn);
  }
}

// The edited appearance shows on its own backdrop, the wallpaper's too; another artwork
// source asks for the idle Mail scene.
TEST_F(PreviewStageTest, TheAppearanceAndTheArtworkSourceSetTheirScenes) {
  MailPreviewMode mode;
  mode.setMode("fetch");
  MailStage scenes(mode, clock_);
  StageServices withMail = services();
  withMail.parts = {&usage_, &scenes};
  PreviewStage stage(models(), defaults_, withMail);
  // The backdrop row's segments, described for assistive tools, show the backdrop and choose it.
  std::map<QString, QToolButton*> segments;
  for (QToolButton* button : stage.findChildren<QToolButton*>()) {
    if (button->accessibleDescription() == "Preview background") segments[button->text()] = button;
  }
  ASSERT_EQ(segments.size(), 3U);
  segments.at("Wallpaper")->click();
  EXPECT_EQ(stage.backdrop(), "Wallpaper");
  stage.followAppearance(false);
  EXPECT_EQ(stage.backdrop(), "Light");
  EXPECT_TRUE(segments.at("Light")->isChecked());
  stage.followAppearance(true);
  EXPECT_EQ(stage.backdrop(), "Dark");
  EXPECT_TRUE(segments.at("Dark")->isChecked());
  QSignalSpy picked(&mode, &MailPreviewMode::changed);
  emit model_.changed();
  EXPECT_EQ(picked.count(), 0);
  model_.currentStyle.artworkSource = ArtworkSource::custom;
  emit model_.changed();
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(mode.mode(), "idle");
}

// The Chrome example turns the orb from its start: the renderer is handed the seconds since
// the example began, and one fixed pose under Reduce Motion. Chrome's part lends the store's
// live reading, which the example stands in front of while it runs.
TEST_F(PreviewStageTest, TheChromeExampleIsShownAtItsTimeOnTheEditorsClock) {
  model_.app = LocalApp{.id = QUuid::createUuid(), .bundleID = "com.google.Chrome", .chromeSpin = true};
  std::vector<double> times;
  StageServices withOrb = services();
  withOrb.renderers.chromeExample = [&times](const QImage& still, double t) {
    times.push_back(t);
    return still;
  };
  bool live = false;
  ChromeExample example(
      clock_, [](double, const std::function<void()>&) {}, [&live] { return live; });
  withOrb.parts = {&usage_, &example};
  PreviewStage stage(models(), defaults_, withOrb);
  stage.resize(288, 700);
  stage.show();
  EXPECT_NE(stage.shownCase(), PreviewCase::chromeLive);
  live = true;
  EXPECT_EQ(stage.shownCase(), PreviewCase::chromeLive);
  const double now = clock_.mediaTime();
  example.start();
  EXPECT_EQ(stage.shownCase(), PreviewCase::chromeExample);
  EXPECT_EQ(stage.tickInterval(), 1.0 / 30);
  const struct {
    double advance;
    double expected;
  } cases[] = {{0, 0}, {0.5, 0.5}, {1.0, 1.5}, {0.25, 1.75}};
  for (const auto& step : cases) {
    clock_.advance(step.advance);
    times.clear();
    stage.shownFrame();
    ASSERT_EQ(times.size(), 1U);
    EXPECT_NEAR(times[0], step.expected, 1e-9) << "at +" << clock_.mediaTime() - now;
  }
  // A second tap a second in runs until 1.5 s after it.
  clock_.set(now + 1);
  example.start();
  times.clear();
  stage.shownFrame();
  EXPECT_NEAR(times.at(0), 0, 1e-9);

  motion_.reduce = true;
  times.clear();
  stage.shownFrame();
  EXPECT_DOUBLE_EQ(times.at(0), 0.35);
  EXPECT_EQ(stage.tickInterval(), std::nullopt);
  example.stop();
  EXPECT_EQ(stage.shownCase(), PreviewCase::chromeLive);
}

// A Safari app shows its compass preview with the stage's samples; the stage ticks it
// while it moves, and a reset turns both samples off.
TEST_F(PreviewStageTest, TheSafariCompassShowsTheEditorsSamples) {
  LocalApp safari{.id = QUuid::createUuid(), .bundleID = "com.apple.Safari"};
  safari.safariCompass = SafariCompass{};
  model_.app = safari;
  std::vector<std::pair<bool, bool>> asked;
  StageServices withCompass = services();
  withCompass.renderers.safariCompass = [&asked](const LocalApp& app, bool download, bool loading) {
    EXPECT_TRUE(app.safariCompass.has_value());
    asked.emplace_back(download, loading);
    QImage frame(8, 8, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::blue);
    return frame;
  };
  withCompass.renderers.safariMoving = [](const LocalApp&, bool, bool loading) { return loading; };
  SafariSamples samples;
  withCompass.parts = {&usage_, &samples};
  PreviewStage stage(models(), defaults_, withCompass);
  stage.resize(288, 700);
  stage.show();
  EXPECT_EQ(stage.shownCase(), PreviewCase::safariCompass);
  EXPECT_EQ(stage.shownFrame().pixelColor(4, 4), QColor(Qt::blue));
  EXPECT_EQ(stage.tickInterval(), std::nullopt);

  samples.setDownload(true);
  samples.setLoading(true);
  asked.clear();
  stage.shownFrame();
  EXPECT_EQ(asked, (std::vector<std::pair<bool, bool>>{{true, true}}));
  EXPECT_EQ(stage.tickInterval(), 1.0 / 24);

  samples.reset();
  asked.clear();
  stage.shownFrame();
  EXPECT_EQ(asked, (std::vector<std::pair<bool, bool>>{{false, false}}));
  EXPECT_EQ(stage.tickInterval(), std::nullopt);
}

// Editing on the shown 216-point preview with the pointer, as a user does.
class PreviewEditingOnStageTest : public PreviewStageTest {
 protected:
  PreviewEditingOnStageTest() {
    model_.currentStyle.emblem = QByteArray("png");
    model_.currentStyle.emblemCorner = "Bottom right";
    model_.regions = {{"Weekly reset", QRectF(60, 180, 100, 30)}};
    motion_.reduce = true;
    stage_.resize(288, 700);
    stage_.show();
    stage_.setLastSection("Emblem");
  }

  QWidget* card() { return stage_.card(); }
  // The large preview on the card.
  QRectF large() { return previewColumn(QRectF(card()->rect()))[0].frame; }
  // The emblem's frame on the card now.
  QRectF emblem() {
    const QRectF region = emblemPlacement(model_.currentStyle, {1, 1}).rect;
    return regionToView(region, large().width()).translated(large().topLeft());
  }
  void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, card()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(card(), &event);
  }
  // Presses at `from`, moves through `path` (offsets from `from`) and lets go at the last.
  void drag(QPointF from, const std::vector<QPointF>& path) {
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (const QPointF& step : path) send(QEvent::MouseMove, from + step, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + path.back(), Qt::NoButton);
  }
  CanvasEditing& editing() { return *card()->findChild<CanvasEditing*>(); }
  // Selects an app wearing `decorations` with Dress Up opened last; returns them laid out
  // as the stage lays them out.
  DressUpArtwork decorate(const DressUp& decorations) {
    LocalApp app;
    app.style = model_.currentStyle;
    app.style.dressUp = decorations;
    model_.app = app;
    model_.currentStyle = app.style;
    stage_.setLastSection("Dress Up");
    return {decorations, app.bundleID, stage_.composedIcon()};
  }

  PreviewStage stage_{models(), defaults_, services()};
};

TEST_F(PreviewEditingOnStageTest, ACornerResizesAboutTheOppositeOneWithoutDrift) {
  const QPointF opposite = emblem().topLeft();
  const QPointF corner = emblem().bottomRight();
  send(QEvent::MouseButtonPress, corner + QPointF(1, 1), Qt::LeftButton);
  for (int i = 1; i <= 20; ++i) send(QEvent::MouseMove, corner + QPointF(1, 1) + QPointF(i, i), Qt::LeftButton);
  EXPECT_TRUE(editing().dragging());
  EXPECT_EQ(editing().gridOpacity(), 1) << "the grid shows at once under Reduce Motion";
  shoot(stage_, "emblem-drag");
  EXPECT_NEAR(model_.currentStyle.emblemSize, 65 * (1 + 20 / (65 * 216.0 / 256)), 1e-9);
  EXPECT_NEAR(emblem().left(), opposite.x(), 1e-9);
  EXPECT_NEAR(emblem().top(), opposite.y(), 1e-9);
  // Back where it began: exactly the size it started with.
  send(QEvent::MouseMove, corner + QPointF(1, 1), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, corner + QPointF(1, 1), Qt::NoButton);
  EXPECT_EQ(model_.currentStyle.emblemSize, 65);
  EXPECT_FALSE(editing().dragging());
  EXPECT_EQ(editing().gridOpacity(), 0);
  EXPECT_EQ(stage_.lastSection(), "Emblem");
}

TEST_F(PreviewEditingOnStageTest, MovesStopAtTheEdgeAndDragsOnNothingChangeNothing) {
  drag(emblem().center(), {{2, 0}, {40, 0}, {400, 0}});
  EXPECT_NEAR(emblem().right(), large().right(), 1e-9);
  EXPECT_EQ(model_.currentStyle.emblemSize, 65);
  const int writes = model_.styleWrites;
  drag(large().topLeft() + QPointF(20, 100), {{0, 30}, {0, 60}});
  EXPECT_EQ(model_.styleWrites, writes);
}

TEST_F(PreviewEditingOnStageTest, ClicksOpenThePartsSections) {
  std::vector<QString> revealed;
  QObject::connect(&stage_, &PreviewStage::sectionRevealed,
                   [&](const QString& section) { revealed.push_back(section); });
  const QPointF reset = regionToView(QRectF(60, 180, 100, 30), 216).translated(large().topLeft()).center();
  drag(reset, {{1, 0}});
  drag(emblem().center(), {{1, 1}});
  EXPECT_EQ(revealed, (std::vector<QString>{"Reset countdown", "Emblem"}));
  EXPECT_EQ(stage_.lastSection(), "Emblem");
  EXPECT_EQ(model_.styleWrites, 0) << "a click is not a drag";
}

TEST_F(PreviewEditingOnStageTest, SprigsArePosedThroughTheStyle) {
  DressUp decorations;
  decorations.foliage = std::set{Foliage::ivy};
  const DressUpArtwork laidOut = decorate(decorations);
  const auto pose = laidOut.foliage().pose(Foliage::ivy);
  ASSERT_TRUE(pose);
  const QPointF centre = sprigCentre(*pose, 216) + large().topLeft();

  drag(centre, {{4, 0}, {40, 0}, {1000, 0}});
  const auto placed = model_.currentStyle.dressUp->sprigPlacements;
  ASSERT_TRUE(placed && placed->contains(Foliage::ivy));
  EXPECT_EQ(placed->at(Foliage::ivy).center.x(), 90) << "a sprig stops 10 units from the edge";
  EXPECT_EQ(model_.currentStyle.emblemX, std::nullopt) << "the emblem is left alone";
  EXPECT_EQ(stage_.lastSection(), "Dress Up");
  shoot(stage_, "sprig");
}

TEST_F(PreviewEditingOnStageTest, AClickOnTheLightWireAddsOnePointAndOpensNothing) {
  DressUp decorations;
  decorations.lights = true;
  const DressUpArtwork laidOut = decorate(decorations);
  ASSERT_TRUE(laidOut.cord());
  // A point on the wire, found by walking the preview.
  std::optional<QPointF> onWire;
  for (double y = 1; y < 216 && !onWire; y += 1) {
    for (double x = 1; x < 216 && !onWire; x += 1) {
      const QPointF unit(x * 100 / 216, 100 - y * 100 / 216);
      if (laidOut.cord()->nearestWire(unit, 0.2) && laidOut.hitsDecoration(unit, 0.2)) onWire = QPointF(x, y);
    }
  }
  ASSERT_TRUE(onWire);
  std::vector<QString> revealed;
  QObject::connect(&stage_, &PreviewStage::sectionRevealed,
                   [&](const QString& section) { revealed.push_back(section); });
  drag(*onWire + large().topLeft(), {{0, 0}});
  ASSERT_TRUE(model_.currentStyle.dressUp->insertedPoints);
  EXPECT_EQ(model_.currentStyle.dressUp->insertedPoints->size(), 1U);
  EXPECT_TRUE(revealed.empty());
  EXPECT_EQ(stage_.lastSection(), "Dress Up");
}

// With Dress Up opened last, the decorations play over both previews and the wire and eye
// handles lie over the large one, writing through the style; another section hides them.
TEST_F(PreviewEditingOnStageTest, DecorationsAndTheirHandlesLieOverThePreviews) {
  DressUp decorations;
  decorations.lights = true;
  decorations.eyes = true;
  decorate(decorations);
  EXPECT_EQ(childrenOf<DressUpPreview>(card()).size(), 2U);
  auto* wires = childrenOf<WireHandles>(card()).at(0);
  auto* eyes = childrenOf<EyeHandles>(card()).at(0);
  ASSERT_NE(wires, nullptr);
  ASSERT_NE(eyes, nullptr);
  for (const QWidget* handles : {static_cast<QWidget*>(wires), static_cast<QWidget*>(eyes)}) {
    EXPECT_EQ(QRectF(handles->geometry()), large());
  }
  shoot(stage_, "handles");
  eyes->dragChanged(0, {10, 0});
  eyes->dragEnded();
  ASSERT_TRUE(model_.currentStyle.dressUp->eyePositions);
  EXPECT_TRUE(model_.currentStyle.dressUp->eyePositions->contains(0));

  stage_.setLastSection("Emblem");
  EXPECT_TRUE(wires->isHidden());
  EXPECT_TRUE(eyes->isHidden());
}

// The Mail, Messages and Safari previews take eye handles laid out on the app's own base:
// over the 216-point preview, or the 100-point switcher tile among the panels, never the
// smaller ones; dragging a dot writes the eye through the style.
TEST_F(PreviewEditingOnStageTest, LiveAppsTakeEyeHandlesOverTheirLargePreview) {
  QImage idle(64, 64, QImage::Format_ARGB32_Premultiplied);
  idle.fill(Qt::darkGreen);
  const QByteArray png = pngData(idle);
  DressUp decorations;
  decorations.eyes = true;
  const auto shownEyes = [&] {
    std::vector<EyeHandles*> shown;
    for (EyeHandles* each : childrenOf<EyeHandles>(card())) {
      if (each->isVisible()) shown.push_back(each);
    }
    return shown;
  };
  struct Case {
    const char* name;
    std::function<void(LocalApp&)> make;
  };
  const Case cases[] = {
      {"mail",
       [&](LocalApp& app) {
         app.mailActivity = MailOptions{};
         app.original = png;
       }},
      {"messages", [](LocalApp& app) { app.messages = MessagesOptions{}; }},
      {"safari", [](LocalApp& app) { app.safariCompass = SafariCompass{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    defaults_.set(kPreviewPanels, false);
    LocalApp app{.id = QUuid::createUuid(), .bundleID = "com.example.live"};
    app.style.dressUp = decorations;
    c.make(app);
    model_.app = app;
    model_.currentStyle = app.style;
    model_.appBaseImage = idle;
    stage_.setLastSection("Dress Up");
    ASSERT_EQ(shownEyes().size(), 1U);
    EyeHandles* eyes = shownEyes()[0];
    EXPECT_EQ(QRectF(eyes->geometry()), large());
    shoot(stage_, (std::string("eyes-") + c.name).c_str());

    HandleDot* dot = eyes->dot(0);
    const QPoint grip = dot->rect().center();
    QTest::mousePress(dot, Qt::LeftButton, {}, grip);
    QTest::mouseMove(dot, grip + QPoint(20, 0));
    QTest::mouseRelease(dot, Qt::LeftButton, {}, grip + QPoint(20, 0));
    const QPointF start = DressUpArtwork(decorations, app.bundleID, idle).eyeCenter(0);
    ASSERT_TRUE(model_.currentStyle.dressUp && model_.currentStyle.dressUp->eyePositions);
    EXPECT_NEAR(model_.currentStyle.dressUp->eyePositions->at(0).x(), start.x() + 20 * 100 / 216.0, 1e-6);

    defaults_.set(kPreviewPanels, true);
    ASSERT_EQ(shownEyes().size(), 1U);
    EXPECT_EQ(shownEyes()[0]->width(), 100) << "the switcher tile, not the Dock's";
    model_.appBaseImage = QImage();
    emit model_.changed();
    EXPECT_TRUE(shownEyes().empty()) << "no base, no eyes";
    model_.appBaseImage = idle;
    stage_.setLastSection("Emblem");
    EXPECT_TRUE(shownEyes().empty());
  }
  defaults_.set(kPreviewPanels, false);
}

}  // namespace
}  // namespace kd
