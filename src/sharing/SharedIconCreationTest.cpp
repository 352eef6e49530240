#include "sharing/SharedIconCreation.h"

#include "artwork/compositor/PngData.h"
#include "live/ai/product/ThinkingPulse.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace kd::sharing {
namespace {

constexpr double kPi = std::numbers::pi;

// A small picture carrying which stand-in drew it and with what.
QImage tagged(const QString& scene, int frame = 0, double time = 0) {
  // The tags are image text, which survives copying a QImage but not painting it into a new one. A
  // frame with decorations therefore has no tag, and its tests read the records instead.
  QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::gray);
  image.setText("scene", scene);
  image.setText("frame", QString::number(frame));
  image.setText("time", QString::number(time));
  return image;
}

QString scene(const QImage& image) { return image.text("scene"); }

// Lets a test switch Reduce Motion on through `reduce`; the other answers are fixed.
class FakeMotion : public platform::MotionPreferences {
 public:
  bool reduce = false;
  bool reduceMotion() const override { return reduce; }
  bool lowPowerMode() const override { return false; }
  platform::Subscription onChange(std::function<void()>) override { return {}; }
};

// Stand-in renderers that record what each was asked.
struct StandIns {
  std::vector<BubbleFrameInput> bubbles;
  std::vector<std::pair<double, double>> arrivals;  // lift, stretch
  std::vector<MailFrameInput> mail;
  std::vector<double> highlights;
  std::vector<CompassFrameInput> compass;
  std::vector<std::tuple<bool, double, QPointF>> shader;  // new input, time, pointer
  std::vector<DecorationMoment> decorations;
  std::vector<StillInput> stills;
  std::vector<int> stripMade;
  Renderers base;
  FakeMotion motion;

  // The functions returned capture `this`, and the result points at `base` and `motion`, so the
  // StandIns must outlive any creation built from it. No live finish, finished icon or playback is
  // set, so frames come back as the scene drew them.
  SnapshotRenderers renderers() {
    base.live.messagesBubbles = [this](const BubbleStyle&, double lift, double stretch) {
      arrivals.push_back({lift, stretch});
      return tagged("arrival");
    };
    base.live.compassStill = [](const SafariCompass&) { return tagged("compass still"); };
    base.live.chromeOrb = [](const QImage&) { return [](double t) { return tagged("orb", 0, t); }; };
    SnapshotRenderers r;
    r.renderers = &base;
    r.motion = &motion;
    r.artwork = [this](const StillInput& input) {
      stills.push_back(input);
      // Puts the side and the water time in the tag, which tells a plain still from a moving
      // artwork pass.
      return tagged("still", input.side, input.waterTime);
    };
    r.messagesFrame = [this](const BubbleFrameInput& input) {
      bubbles.push_back(input);
      // Dividing the phase by 5.4 gives back the time in seconds.
      return tagged("messages", 0, input.phase / 5.4);
    };
    r.mailFrame = [this](const MailFrameInput& input) {
      mail.push_back(input);
      return tagged("mail", input.frame);
    };
    r.mailHighlight = [this](const QImage& image, double amount) {
      highlights.push_back(amount);
      // Returns the picture unchanged, so a highlighted frame still carries the mail tag.
      return image;
    };
    r.compassFrame = [this](const CompassFrameInput& input) {
      compass.push_back(input);
      return tagged("compass", 0, input.time);
    };
    r.shaderScene = [this](const LocalApp&, const IconShader&, const QImage&) -> ShaderScene {
      return [this](const QImage& input, int, double time, QPointF pointer) {
        // Records whether a new picture was passed in, not the picture itself.
        shader.emplace_back(!input.isNull(), time, pointer);
        return tagged("shader", 0, time);
      };
    };
    r.decorations = [this](const LocalApp&, const DressUp&, const QImage&) -> DecorationDrawing {
      return [this](QPainter&, const QRectF&, const DecorationMoment& moment) { decorations.push_back(moment); };
    };
    r.thinkingStrip = [this](const ThinkingStripInput&) {
      stripMade.push_back(1);
      std::vector<QImage> cells;
      cells.reserve(7);
      // Seven cells do not divide evenly into thirty a second, so the wrap shows in the index.
      for (int i = 0; i < 7; ++i) cells.push_back(tagged("strip", i));
      return cells;
    };
    return r;
  }
};

QByteArray png(QColor color) {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(color);
  return pngData(image);
}

// The tests expect the name "Notes" from this path.
LocalApp app() {
  LocalApp a;
  a.url = QUrl::fromLocalFile("/Applications/Notes.app");
  return a;
}

SnapshotSubject subject(const LocalApp& a) { return {.app = a, .base = tagged("base")}; }

// Each case differs from a plain app in just the settings that should choose its scene, so a
// change in the order of the checks shows up here.
TEST(SharedIconCreationTest, TheFirstMatchingSceneDrawsTheIcon) {
  LocalApp original = app();
  original.showsOriginal = true;
  original.original = png(Qt::red);
  LocalApp brokenOriginal = original;
  // These bytes do not decode, so the original is passed over although `showsOriginal` is on, and
  // the Messages options decide instead.
  brokenOriginal.original = "not a picture";
  brokenOriginal.messages = MessagesOptions{};
  LocalApp mail = app();
  mail.mailActivity = MailOptions{};
  LocalApp customMail = mail;
  // Custom artwork must keep Mail's own cycles away even though its activity options are set.
  customMail.style.artworkSource = ArtworkSource::custom;
  LocalApp quietMail = app();
  quietMail.mailActivity = MailOptions{.compose = false, .arrival = false, .fetching = false};
  LocalApp compass = app();
  compass.safariCompass = SafariCompass{};
  LocalApp stillCompass = app();
  stillCompass.safariCompass = SafariCompass{.spin = false, .download = SafariCompass::Download::off};

  const struct {
    const char* name;
    LocalApp app;
    QString scene;
    bool moves;
  } cases[] = {
      {"original", original, "", false},
      {"an original that does not decode", brokenOriginal, "messages", true},
      {"Mail", mail, "mail", true},
      {"Mail with custom artwork", customMail, "still", false},
      {"Mail with every rule off", quietMail, "still", false},
      {"Safari", compass, "compass", true},
      {"Safari neither spinning nor downloading", stillCompass, "still", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StandIns standIns;
    const SharedIconCreation creation(standIns.renderers(), subject(c.app));
    // The untouched original was decoded from a PNG without text, so its expected tag is empty.
    EXPECT_EQ(scene(creation.frame(1.0, 256)), c.scene);
    EXPECT_EQ(creation.artworkMoves, c.moves);
    EXPECT_EQ(creation.name, "Notes");
  }
  StandIns standIns;
  const SharedIconCreation shown(standIns.renderers(), subject(original));
  // The original keeps its own size and ignores both the time and the side.
  EXPECT_EQ(shown.frame(2.0, 64).size(), QSize(4, 4));
  EXPECT_EQ(shown.frame(std::nullopt, 1024).pixelColor(0, 0), QColor(Qt::red));
}

TEST(SharedIconCreationTest, MessagesTypesThenHops) {
  // The two moments inside a hop: 2.0 s after typing gives e ≈ 0.176, and 0.7 s without typing
  // gives e ≈ 0.412.
  const double e2 = (2.0 - 1.85) / 0.85;
  const double e07 = (0.7 - 0.35) / 0.85;
  // Repeats the scene's formula on purpose, so that a change to the hop there fails here.
  auto lift = [](double e) { return std::abs(std::sin(2 * kPi * e)) * (1 - e) * (1 - e) * 0.17; };
  // The times sit just on either side of the limits. The dots still show at 1.84 s, and the hop is
  // over at 2.71 s because it ends at 2.70 s. Without typing it runs from 0.35 s to 1.20 s, so 0.3
  // s and 1.21 s give no lift. With arrivals off the dots are still there at 2.9 s.
  const struct {
    bool typing, arrivals;
    std::optional<double> t;
    bool dots;
    double lift;
  } cases[] = {
      {true, true, std::nullopt, false, 0}, {true, true, 1.0, true, 0},    {true, true, 1.84, true, 0},
      {true, true, 2.0, false, lift(e2)},   {true, true, 2.71, false, 0},  {false, true, 0.3, false, 0},
      {false, true, 0.7, false, lift(e07)}, {false, true, 1.21, false, 0}, {true, false, 2.9, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.typing << c.arrivals << " at " << c.t.value_or(-1));
    LocalApp messages = app();
    messages.messages = MessagesOptions{.typing = c.typing, .arrivals = c.arrivals};
    StandIns standIns;
    const SharedIconCreation creation(standIns.renderers(), subject(messages));
    creation.frame(c.t, 300);
    ASSERT_EQ(standIns.bubbles.size(), 1u);
    EXPECT_EQ(standIns.bubbles[0].typingDots, c.dots);
    EXPECT_NEAR(standIns.bubbles[0].nativeLift, c.lift, 1e-12);
    EXPECT_DOUBLE_EQ(standIns.bubbles[0].phase, 5.4 * c.t.value_or(0));
    EXPECT_EQ(standIns.bubbles[0].side, 300);
    // The default style is native and hops through `nativeLift`, so no arrival picture may be
    // asked for.
    EXPECT_TRUE(standIns.arrivals.empty());
  }
  // Another bubble style hops through a ready arrival frame instead of the native lift.
  LocalApp styled = app();
  // `double_` makes the style a non-native one; arrivals are left at their default, which is on.
  styled.messages = MessagesOptions{.double_ = true, .typing = false};
  StandIns standIns;
  const SharedIconCreation creation(standIns.renderers(), subject(styled));
  creation.frame(0.7, 300);
  ASSERT_EQ(standIns.arrivals.size(), 1u);
  EXPECT_NEAR(standIns.arrivals[0].first, lift(e07), 1e-12);
  // The stretch at the same moment, which unlike the lift can be negative.
  EXPECT_NEAR(standIns.arrivals[0].second, (1 - e07) * std::sin(4 * kPi * e07) * 0.075, 1e-12);
  // The lift is already in the arrival picture, so passing it again would move the bubble twice.
  EXPECT_EQ(standIns.bubbles[0].nativeLift, 0);
  EXPECT_EQ(scene(standIns.bubbles[0].arrivalFrame), "arrival");
}

TEST(SharedIconCreationTest, MailRunsOneCycleOverTheClip) {
  // The default options compose, which the first five cases rely on.
  const MailOptions compose{};
  const MailOptions arrival{.compose = false, .arrival = true, .fetching = false, .reflection = 0.4};
  const MailOptions glints{.compose = false, .arrival = false, .fetching = true, .glints = true};
  // Compose at 1.0 s is step 16 of 48; at 2.0 s it is step 32, frame 8 of the writing half; at the
  // end it returns to frame 0, and 4.5 s is held there. An arrival at 1.5 s gives ⌊59.5⌋ = 59, and
  // glints give ⌊11.5⌋ = 11. Without a time the cycle is idle.
  const struct {
    MailOptions options;
    std::optional<double> t;
    MailCycle cycle;
    int frame;
  } cases[] = {
      {compose, std::nullopt, MailCycle::idle, 0}, {compose, 1.0, MailCycle::compose, 16},
      {compose, 2.0, MailCycle::writing, 8},       {compose, 3.0, MailCycle::writing, 0},
      {compose, 4.5, MailCycle::writing, 0},       {arrival, 1.5, MailCycle::arrival, 59},
      {arrival, 3.0, MailCycle::arrival, 119},     {glints, 1.5, MailCycle::glint, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.cycle) << " at " << c.t.value_or(-1));
    LocalApp mail = app();
    mail.mailActivity = c.options;
    StandIns standIns;
    const SharedIconCreation creation(standIns.renderers(), subject(mail));
    creation.frame(c.t, 128);
    ASSERT_EQ(standIns.mail.size(), 1u);
    EXPECT_EQ(standIns.mail[0].cycle, c.cycle);
    EXPECT_EQ(standIns.mail[0].frame, c.frame);
    // Composing, fetching and the idle still must not ask for a highlight.
    EXPECT_EQ(standIns.highlights.size(), c.cycle == MailCycle::arrival ? 1u : 0u);
  }
  // Half-way through an arrival the highlight is the whole reflection.
  LocalApp mail = app();
  mail.mailActivity = arrival;
  StandIns standIns;
  SharedIconCreation(standIns.renderers(), subject(mail)).frame(1.5, 128);
  // At 1.5 s sin²(π/2) is 1, which leaves the reflection of 0.4 as it is.
  EXPECT_NEAR(standIns.highlights.at(0), 0.4, 1e-12);
}

TEST(SharedIconCreationTest, SafariSpinsOrFillsItsGauge) {
  const SafariCompass spins{};
  const SafariCompass gauge{.spin = false, .download = SafariCompass::Download::fill};
  // With both set the spin wins, so the last case expects no progress.
  const SafariCompass both{.spin = true, .download = SafariCompass::Download::fill};
  // The stop time appears only after 1.5 s: 1.0 s has none, while 2.0 s and 2.5 s both report 1.5.
  // The gauge reports time divided by 3.
  const struct {
    SafariCompass compass;
    double t;
    bool loading;
    std::optional<double> stopped;
    std::optional<double> progress;
  } cases[] = {
      {spins, 1.0, true, std::nullopt, std::nullopt}, {spins, 2.0, true, 1.5, std::nullopt},
      {gauge, 0.0, false, std::nullopt, 0.0},         {gauge, 1.5, false, std::nullopt, 0.5},
      {gauge, 3.0, false, std::nullopt, 1.0},         {both, 2.5, true, 1.5, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.compass.spin << " at " << c.t);
    LocalApp safari = app();
    safari.safariCompass = c.compass;
    StandIns standIns;
    const SharedIconCreation creation(standIns.renderers(), subject(safari));
    // The still comes from its own renderer, so it adds nothing to the compass record and the
    // count below stays at one.
    EXPECT_EQ(scene(creation.frame(std::nullopt, 128)), "compass still");
    creation.frame(c.t, 128);
    ASSERT_EQ(standIns.compass.size(), 1u);
    EXPECT_EQ(standIns.compass[0].loading, c.loading);
    EXPECT_EQ(standIns.compass[0].loadingStopped, c.stopped);
    EXPECT_EQ(standIns.compass[0].progress, c.progress);
  }
}

// Takes renderers away one after another from the same set; each step keeps the earlier removals.
TEST(SharedIconCreationTest, AMissingRendererLeavesTheFrameItWouldHaveRefined) {
  LocalApp messages = app();
  messages.messages = MessagesOptions{};
  StandIns standIns;
  SnapshotRenderers renderers = standIns.renderers();
  renderers.messagesFrame = nullptr;
  // Without a Messages renderer the frame is the styled still, which the artwork renderer drew.
  EXPECT_EQ(scene(SharedIconCreation(renderers, subject(messages)).frame(1.0, 128)), "still");

  LocalApp mail = app();
  mail.mailActivity = MailOptions{};
  // A renderer that is there but gives a null picture counts the same as a missing one. Mail goes
  // back to the base picture, not to the styled still.
  renderers.mailFrame = [](const MailFrameInput&) { return QImage(); };
  EXPECT_EQ(scene(SharedIconCreation(renderers, subject(mail)).frame(1.0, 128)), "base");

  renderers.artwork = nullptr;
  // Without an artwork renderer the general scene has nothing but the base picture left.
  EXPECT_EQ(scene(SharedIconCreation(renderers, subject(app())).frame(std::nullopt, 128)), "base");
}

TEST(SharedIconCreationTest, TheGeneralSceneAnimatesShadersAndDecorations) {
  LocalApp gold = app();
  gold.style.iconShader = IconShader{.effect = ShaderEffect::gold};
  StandIns standIns;
  const SharedIconCreation shaded(standIns.renderers(), subject(gold));
  EXPECT_TRUE(shaded.artworkMoves);
  shaded.frame(0.75, 256);
  // The first call makes the resting picture, the second draws the moving frame, so the pointer is
  // read from index 1.
  ASSERT_EQ(standIns.shader.size(), 2u);
  // a = 2π · 0.75 / 3 = π/2: the pointer stands at (sin a, −cos a).
  EXPECT_NEAR(std::get<2>(standIns.shader[1]).x(), 1, 1e-12);
  EXPECT_NEAR(std::get<2>(standIns.shader[1]).y(), 0, 1e-12);

  LocalApp water = app();
  water.style.iconShader = IconShader{.effect = ShaderEffect::water};
  StandIns stillWater;
  const SharedIconCreation waterScene(stillWater.renderers(), subject(water));
  EXPECT_TRUE(waterScene.artworkMoves);
  waterScene.frame(std::nullopt, 64);
  // Water rests at 0.43 instead of 0, and asking for the still is enough to run the shader once.
  EXPECT_DOUBLE_EQ(std::get<1>(stillWater.shader.at(0)), 0.43);

  LocalApp dressed = app();
  dressed.style.dressUp = DressUp{.eyes = true};
  StandIns decorations;
  const SharedIconCreation decorated(decorations.renderers(), subject(dressed));
  // Eyes alone are enough to count as movement.
  EXPECT_TRUE(decorated.artworkMoves);
  // The still comes first, so record 0 is the resting moment and record 1 the moving one.
  decorated.frame(std::nullopt, 64);
  decorated.frame(1.0, 64);
  ASSERT_EQ(decorations.decorations.size(), 2u);
  // At rest the decorations must get exactly the default moment.
  EXPECT_EQ(decorations.decorations[0], DecorationMoment{});
  const DecorationMoment& moving = decorations.decorations[1];
  EXPECT_DOUBLE_EQ(moving.gaze.x(), std::sin(2.0));
  EXPECT_DOUBLE_EQ(moving.gaze.y(), 0.5 * std::cos(2.0));
  // Snow settles over two seconds, so one second is half-way.
  EXPECT_DOUBLE_EQ(moving.snowPhase, 0.5);
  EXPECT_DOUBLE_EQ(moving.beacon, (std::cos(3.3) + 1) / 2);
}

// A card's grid shows the finished stills alone, so making its snapshots draws no
// shader; the shader's resting picture is drawn with the first frame of the clip.
TEST(SharedIconCreationTest, TheFinishedStillStandsWithoutTheShaderDrawn) {
  LocalApp gold = app();
  gold.style.iconShader = IconShader{.effect = ShaderEffect::gold};
  StandIns standIns;
  SnapshotRenderers r = standIns.renderers();
  r.finishedIcon = [](const LocalApp&) { return tagged("finished"); };
  const SharedIconCreation shaded(r, subject(gold));
  // With a finished icon the still returns before any layer is drawn, so the shader record stays
  // empty.
  EXPECT_EQ(scene(shaded.collectionStill()), "finished");
  EXPECT_TRUE(standIns.shader.empty());
  shaded.frame(0.75, 256);
  // One moving frame brings both calls at once: the resting picture that was put off, and the
  // frame itself.
  EXPECT_EQ(standIns.shader.size(), 2u);
}

TEST(SharedIconCreationTest, AnAIIconThinksOrFillsWithThePulse) {
  testing::TestFolder folder;
  UserDefaults defaults(folder.file("defaults.json"));
  // Turns thinking off for Claude. Otherwise its icon would count as thinking and the artwork pass
  // checked below would be skipped.
  defaults.set(kAnimateClaude, false);
  // The chat product thinks whatever the stored switch says.
  const LiveProfile chat{.product = Product::chat, .name = "Chat"};
  StandIns standIns;
  SnapshotRenderers renderers = standIns.renderers();
  renderers.defaults = &defaults;
  const SharedIconCreation thinking(
      renderers, {.profile = chat, .base = tagged("base"), .preferences = snapshotPreferences(renderers, chat)});
  EXPECT_EQ(thinking.name, "Chat");
  EXPECT_TRUE(thinking.artworkMoves);
  EXPECT_EQ(thinking.frame(1.0, 64).text("frame"), "2");  // ⌊30⌋ mod 7
  // ⌊30 · 0.1⌋ = 3, below seven, so nothing wraps.
  EXPECT_EQ(thinking.frame(0.1, 64).text("frame"), "3");
  // Two frames, one strip: the cells are kept after the first.
  EXPECT_EQ(standIns.stripMade.size(), 1u);

  Style fill;
  fill.fillEdge = true;
  const LiveProfile claude{.product = Product::claude, .name = "Claude", .style = fill};
  const SharedIconCreation filling(
      renderers,
      {.profile = claude, .base = tagged("base"), .used = 50, .preferences = snapshotPreferences(renderers, claude)});
  // Building the creation already drew a resting still; clearing the record leaves just the moving
  // frame's input.
  standIns.stills.clear();
  filling.frame(1.5, 200);
  ASSERT_EQ(standIns.stills.size(), 1u);
  // 1.5 s is half the clip, where the pulse 0.5 - 0.5 · cos π reaches its top of 1.
  EXPECT_DOUBLE_EQ(standIns.stills[0].glowPhase, 1.0);
  EXPECT_DOUBLE_EQ(standIns.stills[0].waterTime, 1.5);
  EXPECT_EQ(standIns.stills[0].side, 200);
}

TEST(SharedIconCreationTest, MotionCountsMovingArtworkAndAnimatedBadges) {
  testing::TestFolder folder;
  UserDefaults defaults(folder.file("defaults.json"));
  // With Claude's thinking off, the fill edge alone decides its three cases.
  defaults.set(kAnimateClaude, false);
  Style fill;
  fill.fillEdge = true;
  LocalApp face = app();
  face.finderFace = FinderFace{.followsPointer = true, .blinks = true, .idles = false};
  LocalApp staring = app();
  staring.finderFace = FinderFace{.followsPointer = true, .blinks = false, .idles = false};
  LocalApp installed = app();
  installed.finderFace = FinderFace{.usesInstalledArtwork = true};
  // Covers both sources of motion. Glow is a still effect and fire without heat does not burn, so
  // neither moves. A face needs to blink or idle, and Reduce Motion stops that. The fill edge
  // moves strictly between 0 and 100, so both ends are tested. Cursor has no stored switch and
  // thinks all the same.
  const struct {
    const char* name;
    SnapshotSubject subject;
    bool reduceMotion;
    bool moves;
  } cases[] = {
      {"Red Glow badge", {.badge = {.count = 3, .effect = BadgeEffect::glow, .heat = 0.5}}, false, false},
      {"Fire badge", {.badge = {.count = 3, .effect = BadgeEffect::fire, .heat = 0.5}}, false, true},
      {"Fire badge without heat", {.badge = {.count = 3, .effect = BadgeEffect::fire, .heat = 0}}, false, false},
      {"blinking face", {.app = face}, false, true},
      {"blinking face under Reduce Motion", {.app = face}, true, false},
      {"face following the pointer only", {.app = staring}, false, false},
      {"installed Finder artwork", {.app = installed}, false, false},
      {"fill edge at 0", {.profile = LiveProfile{.product = Product::claude, .style = fill}, .used = 0}, false, false},
      {"fill edge at 50", {.profile = LiveProfile{.product = Product::claude, .style = fill}, .used = 50}, false, true},
      {"fill edge at 100",
       {.profile = LiveProfile{.product = Product::claude, .style = fill}, .used = 100},
       false,
       false},
      {"Cursor thinking while its switch is unset", {.profile = LiveProfile{.product = Product::cursor}}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StandIns standIns;
    standIns.motion.reduce = c.reduceMotion;
    SnapshotRenderers renderers = standIns.renderers();
    renderers.defaults = &defaults;
    // A copy, because the preferences depend on this case's Reduce Motion setting and stored
    // defaults and are filled in here.
    SnapshotSubject subject = c.subject;
    subject.preferences = snapshotPreferences(renderers, subject.profile);
    EXPECT_EQ(SharedIconCreation(renderers, subject).hasMotion(), c.moves);
  }
}

TEST(SharedIconCreationTest, CollectionGridCellsAreCentredRowByRow) {
  // Five members make three columns, so their cells are a third of the side.
  const double third = 1024.0 / 3;
  // A single member at 0.88 leaves a margin of 61.44 on each side. With y counted upwards, the
  // first of three sits at y = 512 and the third, alone in its row, is centred at x = 256, y = 0.
  // For five, the two cells of the last row start half a cell in.
  const struct {
    int count, index;
    double scale;
    QRectF cell;
  } cases[] = {
      {1, 0, 0.88, {61.44, 61.44, 901.12, 901.12}},
      {2, 0, 1, {0, 256, 512, 512}},
      {2, 1, 1, {512, 256, 512, 512}},
      {3, 0, 1, {0, 512, 512, 512}},
      {3, 2, 1, {256, 0, 512, 512}},
      {5, 0, 1, {0, 512, third, third}},
      {5, 3, 1, {third / 2, third / 2, third, third}},
      {5, 4, 1, {third / 2 + third, third / 2, third, third}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.index << " of " << c.count);
    const QRectF cell = gridCell(1024, c.count, c.index, c.scale);
    EXPECT_NEAR(cell.x(), c.cell.x(), 1e-9);
    EXPECT_NEAR(cell.y(), c.cell.y(), 1e-9);
    EXPECT_NEAR(cell.width(), c.cell.width(), 1e-9);
    EXPECT_NEAR(cell.height(), c.cell.height(), 1e-9);
  }
}

// Replaces the members' own frame functions, so the only thing measured is what the grid asks of
// them.
TEST(SharedIconCreationTest, ACollectionDrawsMovingMembersAtTheirCellSize) {
  std::vector<int> sides;
  std::vector<SharedIconCreation> members;
  StandIns standIns;
  for (int i = 0; i < 5; ++i) {
    SharedIconCreation member(standIns.renderers(), {.base = tagged("base")});
    // One mover among five: the other four must be shown from their stills.
    member.artworkMoves = i == 0;
    member.frame = [&sides, i](std::optional<double> t, int side) {
      // Stills are asked for without a time while the collection is built, and those calls are not
      // recorded.
      if (t && i == 0) sides.push_back(side);
      return tagged("member", i);
    };
    members.push_back(std::move(member));
  }
  const SharedIconCreation collection(std::move(members));
  EXPECT_EQ(collection.name, "Icon Card");
  EXPECT_TRUE(collection.isCollection);
  EXPECT_TRUE(collection.artworkMoves);
  // Equal cache keys mean the same pixel data, so the still was drawn once and not again for
  // another side.
  EXPECT_EQ(collection.frame(std::nullopt, 64).cacheKey(), collection.frame(std::nullopt, 512).cacheKey());
  collection.frame(1.0, 1024);
  collection.frame(1.0, 64);
  // Three columns give ⌊1024 / 3⌋ = 341; for side 64 the result of 21 is raised to the minimum of
  // 32.
  EXPECT_EQ(sides, (std::vector<int>{341, 32}));
}

}  // namespace
}  // namespace kd::sharing
