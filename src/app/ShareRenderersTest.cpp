#include "app/ShareRenderers.h"

#include "app/FinishRenderers.h"
#include "artwork/compositor/PngData.h"
#include "finish/LocalAppArtwork.h"
#include "live/ai/live/AssistantApp.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/StandInSystem.h"
#include "sharing/ShareCardEditor.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QTest>

namespace kd {
namespace {

QImage shareArtwork() {
  QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(240, 160, 40));
  for (int y = 32; y < 96; ++y) {
    for (int x = 32; x < 96; ++x) image.setPixelColor(x, y, QColor(40, 80, 200));
  }
  return image;
}

// The program's renderers over a stand-in system, as the share card is handed them.
class ShareRenderersTest : public ::testing::Test {
 protected:
  ShareRenderersTest() { finish.addTo(renderers); }

  testing::TestFolder folder;
  platform::StandInSystem standIn{folder.path()};
  UserDefaults defaults{folder.file("defaults.json")};
  const ProductOriginals originals{[](Product) { return QImage(); }};
  FinishRenderers finish{{.clock = standIn.system.clock,
                          .motion = standIn.system.desktop.motion,
                          .onBattery = [] { return false; },
                          .pointer = [] { return QPointF(-100000, -100000); }}};
  Renderers renderers;
};

// The collection card is snapshotted on a thread of its own while the main thread draws
// the same apps: the snapshots must reach nothing of the main thread's (its scene cache
// and shader views stop this build when used from another thread), and still show each
// icon as every other surface does.
TEST_F(ShareRenderersTest, TheCardsSnapshotThreadFinishesShadersWithItsOwnScenes) {
  Style foil;
  foil.iconShader = IconShader{.effect = ShaderEffect::foil, .motion = ShaderMotion::still};
  const LocalApp still{
      .id = QUuid::createUuid(), .bundleID = "com.example.Still", .original = pngData(shareArtwork()), .style = foil};
  // A live icon: its frames go through the live finish, whose shader runs over them.
  LocalApp compass = still;
  compass.id = QUuid::createUuid();
  compass.bundleID = "com.example.Compass";
  compass.safariCompass = SafariCompass{};
  sharing::ShareCardEditor cards(
      {.ids =
           [&] {
             return std::vector<QUuid>{still.id, compass.id};
           },
       .subjects =
           [&] {
             return std::vector<sharing::CollectionSubject>{{.id = still.id, .app = still, .base = shareArtwork()},
                                                            {.id = compass.id, .app = compass, .base = shareArtwork()}};
           }},
      shareRenderers({.renderers = renderers, .system = standIn.system, .defaults = defaults, .originals = originals}));
  cards.appear();
  // The main thread keeps drawing the same app meanwhile, as the stage and the Dock do.
  const QImage shown = LocalAppArtwork(still, renderers).icon();
  ASSERT_TRUE(QTest::qWaitFor([&cards] { return cards.card().has_value(); }, 60000));

  ASSERT_EQ(cards.icons().size(), 2u);
  const QImage snapshot = cards.icons()[0].still.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(snapshot.scaled(32, 32), shown.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(32, 32))
      << "the still as the program draws it";
  // The card on show asks the live icon's frames on the main thread, from the same finish.
  const sharing::SharedIconCreation& live = cards.icons()[1].creation;
  EXPECT_FALSE(cards.icons()[1].still.isNull());
  EXPECT_FALSE(live.frame(1.0, 256).isNull());
  EXPECT_FALSE(live.frame(2.0, 256).isNull());
}

// A live icon's clip counts as moving exactly when its frames differ: the finish over a
// Messages bubble is drawn still in the clip, so a bubble that neither types nor hops is a
// still card, however its shader or decorations move elsewhere.
TEST_F(ShareRenderersTest, ALiveIconsClipMovesExactlyWhenItsFramesDiffer) {
  const sharing::SnapshotRenderers share =
      shareRenderers({.renderers = renderers, .system = standIn.system, .defaults = defaults, .originals = originals});

  Style fire;
  fire.iconShader = IconShader{.effect = ShaderEffect::fire, .motion = ShaderMotion::always};
  Style lights;
  lights.dressUp = DressUp{.lights = true};
  const struct {
    const char* name;
    bool typing;
    Style style;
    bool moves;
  } cases[] = {
      {"quiet bubble under a burning shader", false, fire, false},
      {"quiet bubble under twinkling lights", false, lights, false},
      {"typing bubble under a burning shader", true, fire, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalApp app{.id = QUuid::createUuid(),
                 .bundleID = "com.apple.MobileSMS",
                 .original = pngData(shareArtwork()),
                 .style = c.style};
    app.messages = MessagesOptions{.typing = c.typing, .arrivals = false};
    const sharing::SharedIconCreation creation(share, {.app = app, .base = shareArtwork()});
    const QImage first = creation.frame(0.4, 128);
    ASSERT_FALSE(first.isNull());
    bool differs = false;
    for (const double t : {1.1, 1.9, 2.6}) differs = differs || creation.frame(t, 128) != first;
    EXPECT_EQ(differs, c.moves) << "what the clip draws";
    EXPECT_EQ(creation.hasMotion(), c.moves);
  }
}

}  // namespace
}  // namespace kd
