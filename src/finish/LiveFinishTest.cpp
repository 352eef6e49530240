#include "finish/LiveFinish.h"

#include "artwork/compositor/TestPixels.h"

#include <QPainter>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kd {
namespace {

using testing::argbAt;
using testing::filledImage;

constexpr QRgb kIdle = 0xff808080;
constexpr QRgb kCustom = 0xff10e030;

// The compass at rest, and the live compass with its needle (the top-left eighth) brighter.
QImage idleCompass() { return filledImage(32, 32, kIdle); }
QImage liveCompass() {
  QImage live = idleCompass();
  // The needle differs from the idle grey only in red, by 0xc0 − 0x80 = 0x40, which is the change
  // the Safari test looks for. The temporary painter ends with the statement, before the image is
  // returned.
  QPainter(&live).fillRect(0, 0, 8, 8, QColor(0xc0, 0x80, 0x80));
  return live;
}

// A record with both a compass and custom artwork. The blue original appears in none of the
// expected colours, so it would stand out if it were used by mistake.
LocalApp safariApp() {
  LocalApp app;
  app.bundleID = "com.apple.Safari";
  app.original = pngData(filledImage(32, 32, 0xff0000ff));
  app.safariCompass = SafariCompass{};
  app.style.customIcon = pngData(filledImage(64, 64, kCustom));
  app.style.artworkSource = ArtworkSource::custom;
  return app;
}

// A compositor whose compass still is idleCompass(), counting how often it is asked.
struct Finish {
  int stills = 0;
  // The callback holds this, so a Finish has to stay where it was constructed.
  LiveFinish finish{Renderers{.live = {.compassStill = [this](const SafariCompass&) {
                                ++stills;
                                return idleCompass();
                              }}}};

  QImage render(const QImage& image, const LocalApp* app) {
    // With an empty rectangle, no editor and no minimum side, the tests expect frames of 256
    // pixels.
    return finish.render(image, app, QRectF(), std::nullopt, false, 0);
  }
};

TEST(LiveFinish, FramesWithoutAFinishComeBackUnchanged) {
  Finish f;
  const QImage live = liveCompass();
  LocalApp plain;
  plain.original = pngData(filledImage(8, 8, 0xffffffff));
  LocalApp safariWithoutEdits = safariApp();
  safariWithoutEdits.style = Style{};
  // Three ways to have nothing to finish: no record, a record with neither a live icon nor edits,
  // and a Safari record whose style is the default. The equal key shows that the frame itself is
  // returned, not a copy.
  for (const LocalApp* app : std::initializer_list<const LocalApp*>{nullptr, &plain, &safariWithoutEdits}) {
    EXPECT_EQ(f.render(live, app).cacheKey(), live.cacheKey());
  }
  const LocalApp safari = safariApp();
  // A null frame stays null even for a record with a full finish, and none of the four calls asks
  // for the idle compass.
  EXPECT_TRUE(f.render(QImage(), &safari).isNull());
  EXPECT_EQ(f.stills, 0);
}

TEST(LiveFinish, SafariActivityIsMovedOntoTheCustomArtwork) {
  Finish f;
  const LocalApp app = safariApp();
  const QImage out = f.render(liveCompass(), &app);
  ASSERT_EQ(out.size(), QSize(256, 256));
  // The 32-pixel live frame becomes 256 pixels, a factor of 8, so (200, 200) falls on live pixel
  // (25, 25). That lies outside the 8-pixel needle, where live and idle are equal and the custom
  // colour stays as it is.
  EXPECT_EQ(argbAt(out, 200, 200), kCustom) << "where the live frame is at rest";
  // (30, 30) falls on live pixel (3, 3), inside the needle. Red becomes 0x10 + 0x40 = 0x50, while
  // green and blue have no change to add.
  EXPECT_EQ(argbAt(out, 30, 30), 0xff50e030u) << "the needle's change added";

  // A red custom artwork: the brighter needle saturates.
  LocalApp red = app;
  red.style.customIcon = pngData(filledImage(64, 64, 0xfff02010));
  // Red would be 0xf0 + 0x40 = 0x130 and is held at 0xff instead of wrapping round.
  EXPECT_EQ(argbAt(f.render(liveCompass(), &red), 30, 30), 0xffff2010u);
}

TEST(LiveFinish, MailShowsTheCustomArtworkWithItsEmblem) {
  Finish f;
  LocalApp app;
  app.original = pngData(filledImage(32, 32, 0xff0000ff));
  app.mailActivity = MailOptions{};
  app.style.customIcon = pngData(filledImage(64, 64, kCustom));
  // Pure white, so live pixels showing through the custom artwork would be noticed.
  const QImage live = filledImage(64, 64, 0xffffffff);
  QImage out = f.render(live, &app).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(argbAt(out, 32, 32), kCustom);

  // The live frame stays the same object and only the record changes, so this also checks that an
  // earlier result is not handed out for an edited style.
  app.style.emblem = pngData(filledImage(16, 16, 0xffff0000));
  out = f.render(live, &app).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(out.size(), QSize(256, 256));
  EXPECT_EQ(argbAt(out, 100, 100), kCustom);
  EXPECT_EQ(argbAt(out, 186, 186), 0xffff0000u) << "the emblem at the bottom right";
  EXPECT_EQ(f.stills, 0) << "Mail has no idle artwork";
}

TEST(LiveFinish, TheSideFollowsThePreviewWidthAndTheCallersMinimum) {
  // In the editor a width of 100 or 128 gives 256 pixels and 200 gives 512. Elsewhere the width
  // has no effect: 200 still gives 256. A larger minimum wins in both places and is taken as it
  // is, so 300 stays 300.
  const struct {
    bool editor;
    double width;
    int minimumSide;
    int side;
  } cases[] = {
      {true, 100, 0, 256},     {true, 200, 0, 512},  {true, 128, 0, 256},     {true, 100, 1024, 1024},
      {true, 200, 1024, 1024}, {false, 200, 0, 256}, {false, 1000, 300, 300},
  };
  // One LiveFinish goes through all the cases, so the side has to follow each call and not stick
  // at an earlier value.
  Finish f;
  const LocalApp app = safariApp();
  for (const auto& c : cases) {
    const QImage out =
        f.finish.render(liveCompass(), &app, QRectF(0, 0, c.width, c.width), true, c.editor, c.minimumSide);
    EXPECT_EQ(f.finish.resolution(), c.side) << c.editor << " " << c.width << " " << c.minimumSide;
    EXPECT_EQ(out.size(), QSize(c.side, c.side));
  }
}

TEST(LiveFinish, UnchangedInputsReuseWhatWasMade) {
  Finish f;
  const LocalApp app = safariApp();
  const QImage live = liveCompass();
  const QImage first = f.render(live, &app);
  EXPECT_EQ(f.render(live, &app).cacheKey(), first.cacheKey()) << "the same frame object";
  // copy() makes an image with equal pixels but a new cache key.
  const QImage again = f.render(live.copy(), &app);
  EXPECT_NE(again.cacheKey(), first.cacheKey()) << "a new frame object is finished anew";
  EXPECT_EQ(again, first);
  EXPECT_EQ(f.stills, 1) << "the idle artwork is made once per record";

  // A record without a finish in between drops the configuration: the next Safari frame
  // starts over.
  const LocalApp plain;
  f.render(live, &plain);
  f.render(live, &app);
  EXPECT_EQ(f.stills, 2);
  LocalApp changed = app;
  // The artwork's bytes are the same and only its name differs, yet this counts as a new record.
  changed.style.customIconName = "Other";
  f.render(live, &changed);
  EXPECT_EQ(f.stills, 3) << "a changed record";
}

// Stand-in shader and decorations that log what they are asked: the shader paints its
// frames green once it has an input, the decorations put a red square at the top left.
struct Passes {
  std::vector<std::string> log;
  LiveFinish finish{Renderers{
      .shaderPass = [this](const LocalApp&, const IconShader&, const QImage& base, int side, double) -> ShaderFrames {
        // Logged when a pass is started; the function returned below logs each frame it draws.
        log.push_back("shader " + std::to_string(side) + " over " + std::to_string(base.width()));
        return [this](const ShaderFrameInput& in) {
          log.push_back(in.input.isNull() ? "frame" : "frame with input");
          // A null input stands for a base that has not changed since it was last handed over. The
          // frame is then 4 pixels wide.
          const int width = in.input.isNull() ? 4 : in.input.width();
          return filledImage(width, width, 0xff00ff00);
        };
      },
      .decorationOverlay = [this](const LocalApp&, const DressUp&, const QImage&, int side) -> DecorationFrames {
        log.push_back("decorations " + std::to_string(side));
        return [this](const DecorationFrameInput& in) {
          // An unknown tile rectangle is expected to arrive as a position far to the left of the
          // screen, which the test provokes with an empty QRectF.
          log.push_back(in.screenFrame.x() < -1000 ? "decorate offscreen" : "decorate on screen");
          QImage out = in.shaded.copy();
          out.setPixel(0, 0, 0xffff0000);
          return out;
        };
      }}};
};

TEST(LiveFinish, TheShaderAndTheDecorationsAreStartedPerRecordAndRunPerFrame) {
  Passes p;
  LocalApp app;
  app.style.iconShader = IconShader{};
  app.style.dressUp = DressUp{.lights = true};
  // Guards the setup: if the dress-up were not active, the decorations would never start and the
  // log below would differ for an unrelated reason.
  ASSERT_TRUE(app.activeDressUp());
  const QImage live = filledImage(8, 8, 0xffffffff);

  QImage out = p.finish.render(live, &app, QRectF(), false, false, 0);
  EXPECT_EQ(argbAt(out, 0, 0), 0xffff0000u) << "the decorations on top";
  EXPECT_EQ(argbAt(out, 1, 1), 0xff00ff00u) << "over the shaded frame";
  // The same live frame with a known rectangle. It adds only the last two log entries: neither
  // renderer is started again, but both passes run once more.
  p.finish.render(live, &app, QRectF(10, 10, 64, 64), false, false, 0);
  EXPECT_EQ(p.log, (std::vector<std::string>{"shader 256 over 8", "decorations 256", "frame with input",
                                             "decorate offscreen", "frame", "decorate on screen"}))
      << "the same base is handed to the shader once";

  // A record without a finish drops both; the next finished record starts them again.
  p.log.clear();
  const LocalApp plain;
  EXPECT_EQ(p.finish.render(live, &plain, QRectF(), false, false, 0).cacheKey(), live.cacheKey());
  LocalApp shaderOnly = app;
  shaderOnly.style.dressUp.reset();
  // The pass is new, so it receives the input again although the live frame is the same object.
  // Without a dress-up the corner pixel stays green.
  out = p.finish.render(live, &shaderOnly, QRectF(), false, false, 0);
  EXPECT_EQ(argbAt(out, 0, 0), 0xff00ff00u);
  EXPECT_EQ(p.log, (std::vector<std::string>{"shader 256 over 8", "frame with input"}));
}

}  // namespace
}  // namespace kd
