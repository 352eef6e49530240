/*
 * Checks the inspector's pictures from the choice of the base to the single moments of a sample.
 * Fake sources fill plain colours and log their calls, so a test can tell from one pixel and the
 * log which source won and in what order they were asked. The later tests skip the sources and
 * hand makePictures() or AccessorySample a ready base.
 */
#include "decorations/views/DressUpThumbnails.h"

#include "decorations/views/DressUpViewsTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kd {
namespace {

int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

QColor colorAt(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// A fully opaque square: its edges show where a picture puts the base.
QImage filled(const QColor& color) {
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// The calls made to the fake sources, in order.
struct Calls {
  std::vector<std::string> log;
};

// The lambdas hold `calls` by reference, so it must outlive the sources returned. The `base`
// source logs nothing, which is why the expected lists never mention it.
DressUpSampleSources sources(Calls& calls) {
  return {
      .assistantFrame =
          [&calls](const LocalApp&, Product, std::optional<double> used,
                   const std::optional<WeeklyCountdown>& countdown) {
            // A missing usage is logged as -1 and a missing countdown as a dash. std::to_string
            // prints six decimals, so 0.4 appears as 0.400000.
            calls.log.push_back("assistant " + std::to_string(used.value_or(-1)) + " " +
                                (countdown ? countdown->label : std::string("-")));
            return filled(Qt::red);
          },
      .compassStill = {},
      .messagesFrame = {},
      .mailFrame =
          [&calls](const MailOptions&) {
            calls.log.push_back("mail");
            return QImage();  // a theme with no arrival frame
          },
      .liveFinish =
          [&calls](const QImage& frame, const LocalApp& app) {
            calls.log.push_back(std::string("finish ") + (app.style.dressUp ? "decorated" : "bare"));
            QImage finished = frame.copy();
            // Marks just one corner, so the centre pixel that the test reads keeps the colour of
            // the frame.
            finished.setPixelColor(0, 0, Qt::green);
            return finished;
          },
      .artworkBeforeDressUp =
          [&calls](const LocalApp& app) {
            calls.log.push_back(std::string("artwork ") + (app.style.dressUp ? "decorated" : "bare"));
            return filled(Qt::blue);
          },
      .base = [](const LocalApp&) { return testing::plainIcon(); },
  };
}

// Each case starts with the eyes turned on, so the word "bare" in a log shows that sampleBase()
// took the decorations off before it asked. The centre colour names the winner: red for the
// assistant's frame, blue for the artwork. Mail and Safari reach the artwork by different ways,
// one through a source that returns a null image and the other through a source that is not set.
TEST(DressUpThumbnails, TheBaseComesFromTheLiveFrameElseTheDecorationFreeArtwork) {
  DressUp decorated;
  decorated.eyes = true;
  // `calls` is the whole log expected, so an extra call fails a case just as a missing one does.
  struct Case {
    std::string name;
    std::function<void(LocalApp&)> app;
    std::optional<Product> assistant;
    std::vector<std::string> calls;
    QColor seen;
    double canvasScale;
  };
  const std::vector<Case> cases = {
      {"plain app", [](LocalApp&) {}, std::nullopt, {"artwork bare"}, Qt::blue, 1},
      {"fire shader",
       [](LocalApp& a) {
         // The scale of 1.46 expected here is the active shader's own; without a shader
         // sampleBase() takes 1.
         a.style.iconShader = IconShader{ShaderEffect::fire, 0.5};
       },
       std::nullopt,
       {"artwork bare"},
       Qt::blue,
       1.46},
      {"AI profile", [](LocalApp&) {}, Product::claude, {"assistant 0.400000 3h", "finish bare"}, Qt::red, 1},
      {"Mail without an arrival frame",
       [](LocalApp& a) { a.mailActivity = MailOptions{}; },
       std::nullopt,
       {"mail", "artwork bare"},
       Qt::blue,
       1},
      {"Safari, whose still is not reachable yet",
       [](LocalApp& a) { a.safariCompass = SafariCompass{}; },
       std::nullopt,
       {"artwork bare"},
       Qt::blue,
       1},
  };
  for (const Case& c : cases) {
    Calls calls;
    LocalApp app;
    app.style.dressUp = decorated;
    c.app(app);
    // Usage and countdown are given in each case, but they show up only in the log of the AI
    // profile, whose source is the one that receives them.
    const SampleBase base = sampleBase(SampleKey{app, 0.4, WeeklyCountdown{"3h", 0.2}}, c.assistant, sources(calls));
    EXPECT_EQ(calls.log, c.calls) << c.name;
    EXPECT_EQ(colorAt(base.image, 50, 50), c.seen) << c.name;
    EXPECT_DOUBLE_EQ(base.canvasScale, c.canvasScale) << c.name;
  }
}

// At scale 1 the base spans 6.72 to 89.28, so columns 4 and 91 are clear and column 8 is opaque.
// At 1.46 the box is 82.56 * 1.46 = 120.5 points wide, more than the 96 of the picture, so all
// three columns are covered.
TEST(DressUpThumbnails, EveryPictureHoldsTheBaseInTheEightySixPercentBoxTimesTheCanvasScale) {
  // 0.86 of 96 points leaves a margin of 6.72 on each side; 1.46 times that box overflows it.
  for (const double scale : {1.0, 1.46}) {
    const DressUpPictures pictures =
        makePictures(SampleBase{filled(Qt::blue), scale, {}, testing::plainIcon()}, DressUp{}, "com.example", 1);
    // The nine decorations and the picture without any.
    ASSERT_EQ(pictures.thumbnails.size(), 10u);
    for (const auto& [accessory, image] : pictures.thumbnails) {
      ASSERT_EQ(image.size(), QSize(96, 96));
      const std::string name(rawValue(accessory));
      EXPECT_EQ(alphaAt(image, 4, 48) == 0, scale == 1) << name << " at " << scale;
      EXPECT_EQ(alphaAt(image, 8, 48), 255) << name;
      EXPECT_EQ(alphaAt(image, 91, 48) == 0, scale == 1) << name << " at " << scale;
    }
  }
}

// Three decorations start turned on, so a sample that failed to clear the others would show up at
// once. The palette, the confetti count and the expression are not decorations themselves and must
// come through unchanged.
TEST(DressUpThumbnails, EachSampleWearsOnlyItsDecorationWithTheUsersOtherChoices) {
  DressUp settings;
  settings.eyes = true;
  settings.snowCap = true;
  settings.foliage = std::set{Foliage::ivy};
  settings.palette = LightPalette::warm;
  settings.confettiCount = 40;
  settings.expression = EyeStyle::button;
  const DressUpPictures pictures =
      makePictures(SampleBase{testing::plainIcon(), 1, {}, testing::plainIcon()}, settings, "com.example", 1);
  ASSERT_EQ(pictures.samples.size(), 9u);
  for (const auto& [accessory, sample] : pictures.samples) {
    const DressUp& worn = sample.artwork->settings();
    for (const auto& c : kAccessoryCases) {
      if (c.value == Accessory::none) continue;
      EXPECT_EQ(enabled(c.value, worn), c.value == accessory) << c.raw;
    }
    EXPECT_EQ(worn.palette, LightPalette::warm);
    EXPECT_EQ(worn.confettiCount, 40);
    EXPECT_EQ(worn.expression, EyeStyle::button);
  }
  EXPECT_EQ(pictures.samples.at(Accessory::lights).artwork->settings().drape, LightDrape::edges)
      << "the drape turning the lights on would store";
  EXPECT_TRUE(pictures.samples.at(Accessory::lights).artwork->cord().has_value());
  // A default SampleBase has a null image, for which makePictures() returns before it builds
  // anything.
  EXPECT_TRUE(makePictures(SampleBase{}, settings, "com.example", 1).thumbnails.empty());
}

// No elapsed time asks for the still picture, with fixed values and no sweeps; a number asks for
// that second of the animation. A snow cap is used because the sweeps are placed by its bounds.
TEST(AccessorySample, StillAndMovingMoments) {
  DressUp cap;
  cap.snowCap = true;
  const AccessorySample sample{testing::plainIcon(),
                               std::make_shared<const DressUpArtwork>(cap, "com.example", testing::plainIcon()), 1};
  // Stops the test before the bounds are dereferenced.
  ASSERT_TRUE(sample.artwork->capBounds());
  const QRectF bounds = *sample.artwork->capBounds();

  const DressUpFrame still = sample.moment(std::nullopt);
  EXPECT_EQ(still.gaze, QPointF(0, 0));
  EXPECT_DOUBLE_EQ(still.snowPhase, 0.21);
  EXPECT_DOUBLE_EQ(still.beacon, 1);
  EXPECT_EQ(still.time, 0);
  EXPECT_EQ(still.confettiElapsed, 0);
  EXPECT_TRUE(still.sweeps.empty());

  struct Sweep {
    double elapsed;
    std::optional<double> start;
  };
  // The steps fit a sweep that begins every 2.2 seconds, is still there after 1.3 and has gone by
  // 1.4. So 2.19 falls in a pause, 2.3 belongs to the sweep begun at 2.2, and 4.5 to the one begun
  // at 4.4.
  for (const Sweep s : {Sweep{0, 0.0}, Sweep{1.3, 0.0}, Sweep{1.4, std::nullopt}, Sweep{2.19, std::nullopt},
                        Sweep{2.3, 2.2}, Sweep{4.5, 4.4}}) {
    const DressUpFrame frame = sample.moment(s.elapsed);
    ASSERT_EQ(frame.sweeps.size(), s.start ? 1u : 0u) << s.elapsed;
    if (!s.start) continue;
    // Multiples of 2.2 are not exact in binary, hence the tolerance.
    EXPECT_NEAR(frame.sweeps[0].start, *s.start, 1e-9);
    EXPECT_EQ(frame.sweeps[0].from, QPointF(bounds.center().x() - 20, bounds.bottom() - 3));
    EXPECT_EQ(frame.sweeps[0].to, QPointF(bounds.center().x() + 16, bounds.bottom() - 3));
  }
  const DressUpFrame moving = sample.moment(0.5);
  EXPECT_DOUBLE_EQ(moving.gaze.x(), std::sin(1.0));
  EXPECT_DOUBLE_EQ(moving.gaze.y(), 0.5 * std::sin(1.5));
  EXPECT_DOUBLE_EQ(moving.snowPhase, 0.25);
  // Lower than the full phase expected at 2.5 seconds, so the snow does not stay settled.
  EXPECT_DOUBLE_EQ(sample.moment(4).snowPhase, 0.5);
  EXPECT_DOUBLE_EQ(sample.moment(2.5).snowPhase, 1) << "settled";
  EXPECT_DOUBLE_EQ(moving.beacon, (std::cos(1.65) + 1) / 2);
}

}  // namespace
}  // namespace kd
