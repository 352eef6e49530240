#include "finish/LocalAppArtwork.h"

#include "artwork/compositor/ImageMemos.h"
#include "artwork/compositor/PngData.h"
#include "artwork/compositor/StyleArtwork.h"

#include <gtest/gtest.h>

#include <functional>

namespace kd {
namespace {

// A solid square as PNG data, the form in which records hold their artwork.
QByteArray filled(QColor colour, int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  return pngData(image);
}

TEST(LocalAppArtwork, TheEmblemIsComposedOntoTheBase) {
  LocalApp app{.id = QUuid::createUuid(), .bundleID = "com.example.Editor", .original = filled(Qt::blue, 512)};
  // This object refers to app, so its checks have to come before the emblem is set below.
  const LocalAppArtwork plain(app);
  EXPECT_EQ(plain.appearanceOriginal(), app.original);
  EXPECT_EQ(plain.composedIcon(), plain.base());
  EXPECT_EQ(plain.icon(), plain.base());

  app.style.emblem = filled(Qt::yellow, 64);
  const LocalAppArtwork emblem(app);
  const QImage composed = emblem.composedIcon();
  ASSERT_FALSE(composed.isNull());
  EXPECT_NE(composed, emblem.base());
  // The emblem step draws at 1024 pixels although the original has 512. One canvas unit is then 4
  // pixels, which puts the emblem's centre at 186.5 × 4 = 746 in both directions.
  EXPECT_EQ(composed.width(), 1024);
  // The emblem's box sits towards the bottom right corner: its centre is at 186.5
  // units from the left and 69.5 from the bottom of the 256-unit canvas.
  EXPECT_EQ(composed.pixelColor(746, 746), QColor(Qt::yellow));
  // A quarter of the way in is clear of the emblem, so the base shows.
  EXPECT_EQ(composed.pixelColor(composed.width() / 4, composed.height() / 4), QColor(Qt::blue));
}

TEST(LocalAppArtwork, NoImageMeansNoIcon) {
  // The bytes are present but do not decode, so there is no base and the later stages pass the
  // null image on.
  const LocalApp app{.id = QUuid::createUuid(), .bundleID = "com.example.Editor", .original = "not an image"};
  EXPECT_TRUE(LocalAppArtwork(app).composedIcon().isNull());
  EXPECT_TRUE(LocalAppArtwork(app).icon().isNull());
}

QImage solid(QColor colour) {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

// Stand-in renderers, each drawing one colour, so the still icon tells which one it came from.
struct StandIns {
  std::vector<double> decorationScales;
  QImage decorationLayout;
  Renderers renderers{
      .shaderStill = [](const LocalApp&) { return solid(Qt::cyan); },
      .decorationStill =
          [this](const LocalApp&, const DressUp&, const QImage& shaded, const QImage& layout, double scale) {
            // The callback writes to members through this, so a StandIns must stay in place while
            // its renderers are in use.
            decorationScales.push_back(scale);
            decorationLayout = layout;
            QImage out = shaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // Marks one corner pixel only, so the centre still tells which picture was decorated.
            out.setPixelColor(0, 0, Qt::red);
            return out;
          },
      .live = {.compassStill = [](const SafariCompass&) { return solid(Qt::green); },
               .messagesAtRest = [](const MessagesOptions&) { return solid(Qt::darkGreen); },
               .mailIdleSource =
                   [](MailTheme theme) {
                     // Graphite has no idle picture here, which exercises the fall back to the
                     // record's original.
                     return theme == MailTheme::graphite ? QByteArray() : pngData(solid(Qt::yellow));
                   },
               .finderStill =
                   [](const FinderFace&, const FinderPose&, int side, const QImage& background) {
                     // The shade shows whether a background image reached the renderer.
                     QImage face = solid(background.isNull() ? Qt::magenta : Qt::darkMagenta);
                     return face.scaled(side, side);
                   }}};
};

// The centre is clear of both the emblem at the bottom right and the red corner mark.
QColor centre(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

TEST(LocalAppArtwork, HandedInRenderersSupplyTheStartingArtworkAndTheStillIcon) {
  // Starting artwork and still icon can differ. Messages in its default look starts from the blue
  // original, but its unedited icon is the renderer's dark green. A Finder face likewise keeps the
  // blue original as starting artwork, while its icon is the rendered face. The emblem on Safari
  // counts as an edit, so that icon is composed from the green starting artwork instead of being
  // taken directly from the compass renderer.
  const struct {
    const char* name;
    std::function<void(LocalApp&)> setUp;
    QColor original;  // the centre of the starting artwork
    QColor icon;      // the centre of the still icon
  } cases[] = {
      {"plain", [](LocalApp&) {}, Qt::blue, Qt::blue},
      {"Safari", [](LocalApp& a) { a.safariCompass = SafariCompass{}; }, Qt::green, Qt::green},
      {"Safari with an emblem",
       [](LocalApp& a) {
         a.safariCompass = SafariCompass{};
         a.style.emblem = filled(Qt::yellow, 8);
       },
       Qt::green, Qt::green},
      {"Messages", [](LocalApp& a) { a.messages = MessagesOptions{}; }, Qt::blue, Qt::darkGreen},
      {"Mail, classic", [](LocalApp& a) { a.mailActivity = MailOptions{}; }, Qt::blue, Qt::blue},
      {"Mail, airmail", [](LocalApp& a) { a.mailActivity = MailOptions{.theme = MailTheme::airmail}; }, Qt::yellow,
       Qt::yellow},
      {"Mail, a theme without an idle picture",
       [](LocalApp& a) { a.mailActivity = MailOptions{.theme = MailTheme::graphite}; }, Qt::blue, Qt::blue},
      {"Finder", [](LocalApp& a) { a.finderFace = FinderFace{}; }, Qt::blue, Qt::magenta},
      {"Finder over custom artwork",
       [](LocalApp& a) {
         a.finderFace = FinderFace{};
         a.style.customIcon = filled(Qt::white, 16);
         a.style.artworkSource = ArtworkSource::custom;
       },
       Qt::blue, Qt::darkMagenta},
      {"a shader", [](LocalApp& a) { a.style.iconShader = IconShader{}; }, Qt::blue, Qt::cyan},
  };
  for (const auto& c : cases) {
    StandIns standIns;
    LocalApp app{.id = QUuid::createUuid(), .bundleID = "com.example.Editor", .original = filled(Qt::blue, 64)};
    c.setUp(app);
    const LocalAppArtwork artwork(app, standIns.renderers);
    EXPECT_EQ(centre(decodedImage(artwork.appearanceOriginal())), c.original) << c.name;
    EXPECT_EQ(centre(artwork.icon()), c.icon) << c.name;
    // Without renderers each case comes down to the style applied to the original, even for the
    // live icons and the shader.
    EXPECT_EQ(centre(LocalAppArtwork(app).icon()), centre(base(app.style, std::nullopt, app.original)))
        << c.name << ": none handed in";
  }
}

TEST(LocalAppArtwork, MessagesStartsFromItsBubblesInACustomLookRenderedOncePerLook) {
  // Counts the renders; the cache is shared between objects, so the second record should not add
  // one.
  int renders = 0;
  Renderers renderers{.live = {.messagesAtRest = [&renders](const MessagesOptions& options) {
                        ++renders;
                        return solid(options.double_ ? Qt::darkRed : Qt::darkGreen);
                      }}};
  LocalApp first{.id = QUuid::createUuid(), .original = filled(Qt::blue, 64)};
  first.messages = MessagesOptions{};
  // The default look is native, so the record's own icon is used and the renderer is not asked.
  EXPECT_EQ(LocalAppArtwork(first, renderers).appearanceOriginal(), first.original) << "the unchanged look";
  EXPECT_EQ(renders, 0);

  // A look no other test uses, so the shared cache starts without it.
  first.messages->glow = 0.123;
  // Same look, different id: the second record should be served from the entry the first one made.
  LocalApp second = first;
  second.id = QUuid::createUuid();
  const QByteArray png = LocalAppArtwork(first, renderers).appearanceOriginal();
  EXPECT_EQ(centre(QImage::fromData(png)), QColor(Qt::darkGreen));
  EXPECT_EQ(LocalAppArtwork(second, renderers).appearanceOriginal(), png);
  EXPECT_EQ(renders, 1);
}

TEST(LocalAppArtwork, FinderFramesCarryThePoseTheTreatmentAndTheEmblem) {
  // Records the pose and side of each request, to show that they reach the renderer unaltered.
  std::vector<std::pair<FinderPose, int>> calls;
  const Renderers renderers{
      .live = {.finderStill = [&calls](const FinderFace&, const FinderPose& pose, int side, const QImage&) {
        calls.emplace_back(pose, side);
        return solid(Qt::white).scaled(side, side);
      }}};
  LocalApp app{.id = QUuid::createUuid(), .original = filled(Qt::blue, 64)};
  app.finderFace = FinderFace{};
  const LocalAppArtwork artwork(app, renderers);
  const FinderPose winking{.wink = 1};
  const QImage plain = artwork.finderFrame(*app.finderFace, winking, 96, {});
  EXPECT_EQ(plain.size(), QSize(96, 96));
  EXPECT_EQ(centre(plain), QColor(Qt::white)) << "no emblem, no treatment";
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(winking, 96));

  // base() takes no pose or side, so it shows what the class chooses by itself.
  EXPECT_FALSE(artwork.base().isNull());
  EXPECT_EQ(calls.back(), std::make_pair(FinderPose{}, 512)) << "the still icon shows the neutral pose";

  // Seen by the artwork object above, because it refers to this record.
  app.style.emblem = filled(Qt::yellow, 8);
  const QImage withEmblem = artwork.finderFrame(*app.finderFace, winking, 96, {});
  EXPECT_EQ(withEmblem.size(), QSize(96, 96));
  EXPECT_NE(withEmblem, artwork.finderBase(*app.finderFace, winking, 96, {})) << "the emblem is drawn on";
  // Without a Finder renderer the frame is null, and the emblem step leaves it so.
  EXPECT_TRUE(LocalAppArtwork(app).finderFrame(*app.finderFace, winking, 96, {}).isNull()) << "no renderer";
}

TEST(LocalAppArtwork, DecorationsAreLaidOutOnTheIconBeneathAnOverflowingShader) {
  // The layout colour tells the two sources apart. Gloss stays within the icon at scale 1, so the
  // layout is the shader's cyan still. Fire has a scale of 1.46, so the layout is the blue
  // composed icon beneath.
  const struct {
    ShaderEffect effect;
    double scale;
    QColor layout;
  } cases[] = {{ShaderEffect::gloss, 1, Qt::cyan}, {ShaderEffect::fire, 1.46, Qt::blue}};
  for (const auto& c : cases) {
    StandIns standIns;
    LocalApp app{.id = QUuid::createUuid(), .bundleID = "com.example.Editor", .original = filled(Qt::blue, 64)};
    app.style.iconShader = IconShader{.effect = c.effect};
    app.style.dressUp = DressUp{.lights = true};
    const QImage icon = LocalAppArtwork(app, standIns.renderers).icon();
    EXPECT_EQ(icon.pixelColor(0, 0), QColor(Qt::red)) << "decorated";
    EXPECT_EQ(centre(icon), QColor(Qt::cyan)) << "over the shader's still";
    // One element also means that the decorations were asked for exactly once.
    EXPECT_EQ(standIns.decorationScales, std::vector<double>{c.scale});
    EXPECT_EQ(centre(standIns.decorationLayout), c.layout);
  }
}

}  // namespace
}  // namespace kd
