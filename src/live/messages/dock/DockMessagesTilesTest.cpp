#include "live/messages/dock/DockMessagesTiles.h"

#include "dock/native/DockRendering.h"
#include "dock/native/NativeTileContext.h"
#include "dock/testing/OverlayScene.h"
#include "live/messages/render/MessagesArtwork.h"

#include <gtest/gtest.h>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>

namespace kd {
namespace {

using platform::AXNode;
using platform::DesktopApplication;
using platform::DesktopState;

constexpr std::int32_t kMessagesPid = 300;

QImage installedIcon() {
  QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
  icon.fill(QColor(50, 200, 80));
  QPainter p(&icon);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(32, 32), 16, 16);
  return icon;
}

AXNode typingRow(bool typing) {
  AXNode row;
  row.set("AXDescription", std::string(typing ? "Someone is typing" : "See you"));
  return row;
}

// The stand-in Dock with a Messages tile beside Safari's and Mail's, and Messages
// running with one conversation open; the presenter's steps shortened.
class DockMessagesTilesTest : public ::testing::Test {
 protected:
  DockMessagesTilesTest() {
    const std::string bundle = "System/Applications/Messages.app/Contents/";
    scene.folder.write(bundle + "MacOS/Messages", "#!/bin/sh\n");
    scene.folder.write(bundle + "Info.plist",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>CFBundleIdentifier</key><string>com.apple.MobileSMS</string>"
                       "<key>CFBundleExecutable</key><string>Messages</string></dict></plist>");
    scene.folder.write(
        "System/iOSSupport/System/Library/AccessibilityBundles/ChatKitFramework.axbundle/Contents/"
        "Resources/en.lproj/Accessibility.strings",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>contact.typing.message</key><string>Someone is typing</string></dict></plist>");
    setMessagesPalette(artwork.palette());
    renderers.live.messagesBubbles = [this](const BubbleStyle& style, double lift, double stretch) {
      ++renders;
      return artwork.render(style, lift, stretch);
    };
    desktop(false, "0");
  }
  ~DockMessagesTilesTest() override { setMessagesPalette(MessagesPalette{}); }

  std::string messagesPath() const { return scene.folder.file("System/Applications/Messages.app"); }

  // Sets whether someone types and the unread badge.
  void desktop(bool typing, std::optional<std::string> badge, bool reduceMotion = false) {
    scene.change([&](DesktopState& s) {
      s.reduceMotion = reduceMotion;
      auto& dockTiles = s.applications.at(0).element->children.at(0).children;
      dockTiles.resize(2);
      AXNode tile;
      tile.set("AXRole", std::string("AXDockItem"));
      tile.set("AXSubrole", std::string("AXApplicationDockItem"));
      tile.set("AXTitle", std::string("Messages"));
      tile.set("AXURL", QUrl::fromLocalFile(QString::fromStdString(messagesPath() + "/")));
      tile.set("AXFrame", QRectF(150, 1008, 64, 64));
      if (badge) tile.set("AXStatusLabel", *badge);
      dockTiles.push_back(tile);
      std::erase_if(s.applications, [](const DesktopApplication& a) { return a.application.pid == kMessagesPid; });
      AXNode transcript;
      transcript.set("AXIdentifier", std::string("TranscriptCollectionView"));
      transcript.children = {typingRow(false), typingRow(typing)};
      AXNode window;
      window.children = {transcript};
      AXNode messages;
      messages.children = {window};
      messages.references.push_back({"AXMainWindow", {{0}}, false});
      s.applications.push_back(
          DesktopApplication{{kMessagesPid, "com.apple.MobileSMS", messagesPath(), "Messages"}, messages});
    });
  }

  // Runs the event loop until `done` or two seconds have passed.
  template <class Condition>
  bool waitFor(Condition done) {
    return QTest::qWaitFor(done, 2000);
  }

  dock::testing::OverlayScene scene;
  MessagesArtwork artwork{installedIcon()};
  Renderers renderers;
  int renders = 0;
  DockRendering rendering{false, scene.defaults};
  NativeTileContext nativeTiles{rendering, {}, {}, {}, {}, {}, {}};
  PresenterServices services{scene.system.system, nativeTiles, rendering, scene.defaults, renderers, scene.clock};
  DockMessagesTiles tiles{services, {.pollPause = 0.02, .arrival = 0.85, .typingPreview = 0.3}};
};

TEST_F(DockMessagesTilesTest, ShowsTwoPanelsAndReadsTypingWithinOnePoll) {
  MessagesOptions options;
  tiles.configure(options);
  ASSERT_EQ(tiles.panels().size(), 2U);
  EXPECT_EQ(tiles.panels()[0]->surface(), dock::PanelSurface::dock);
  EXPECT_EQ(tiles.panels()[1]->surface(), dock::PanelSurface::switcher);
  EXPECT_TRUE(tiles.panels()[0]->tracking());
  EXPECT_EQ(tiles.panels()[0]->refreshRate(), 24);
  EXPECT_TRUE(waitFor([&] { return tiles.activity() == ConversationActivity::idle; }));
  desktop(true, "0");
  EXPECT_TRUE(waitFor([&] { return tiles.activity() == ConversationActivity::typing; }));
  EXPECT_TRUE(tiles.showsDots());

  scene.run(0.2);
  ASSERT_TRUE(tiles.panels()[0]->isVisible());
  EXPECT_TRUE(tiles.picture(0)->typing);
  EXPECT_EQ(rawValue(tiles.activity()), "Incoming typing");
}

TEST_F(DockMessagesTilesTest, ALookOnlyChangeKeepsPanelsAndPolling) {
  MessagesOptions options;
  tiles.configure(options);
  const auto panels = tiles.panels();
  EXPECT_TRUE(waitFor([&] { return tiles.activity() == ConversationActivity::idle; }));
  QSignalSpy activity(&tiles, &DockMessagesTiles::activityChanged);
  options.gloss = 0.5;
  options.background = {0.1, 0.2, 0.9};
  tiles.configure(options);
  EXPECT_EQ(tiles.panels(), panels) << "the same panels";
  EXPECT_EQ(tiles.activity(), ConversationActivity::idle) << "still known";
  desktop(true, "0");
  EXPECT_TRUE(waitFor([&] { return tiles.activity() == ConversationActivity::typing; })) << "still polling";
  EXPECT_EQ(activity.count(), 1);

  options.typing = false;
  options.arrivals = false;
  tiles.configure(options);
  EXPECT_EQ(tiles.activity(), ConversationActivity::unavailable);
  EXPECT_FALSE(tiles.showsDots());
  EXPECT_EQ(tiles.panels().size(), 2U) << "the recoloured icon stays";

  tiles.configure(std::nullopt);
  EXPECT_TRUE(tiles.panels().empty());
  tiles.configure(options);
  EXPECT_EQ(tiles.panels().size(), 2U) << "new panels";
}

TEST_F(DockMessagesTilesTest, ARisingUnreadCountHopsOnceAndACountAlreadyThereDoesNot) {
  desktop(false, "4");
  MessagesOptions options;
  tiles.configure(options);
  QSignalSpy arrivals(&tiles, &DockMessagesTiles::arrivalStartChanged);
  QTest::qWait(150);
  EXPECT_EQ(arrivals.count(), 0) << "a count present when polling starts plays nothing";
  desktop(false, "5");
  EXPECT_TRUE(waitFor([&] { return tiles.arrivalStart().has_value(); }));
  EXPECT_EQ(*tiles.arrivalStart(), scene.now());

  // Turning arrivals off forgets the count and ends the hop; on again, it primes.
  options.arrivals = false;
  tiles.configure(options);
  EXPECT_FALSE(tiles.arrivalStart());
  options.arrivals = true;
  tiles.configure(options);
  arrivals.clear();
  QTest::qWait(150);
  EXPECT_EQ(arrivals.count(), 0);
}

TEST_F(DockMessagesTilesTest, TheHopFollowsTheClockAndNonNativeFramesRenderOncePerTick) {
  MessagesOptions options;
  options.typing = options.arrivals = false;
  tiles.configure(options);
  scene.run(0.2);
  tiles.previewArrival();
  const double start = *tiles.arrivalStart();
  for (const double t : {0.1, 0.3, 0.6}) {
    scene.system.clock.set(start + t * 0.85);
    tiles.refresh(0);
    const double expected = std::abs(std::sin(2 * std::numbers::pi * t)) * (1 - t) * (1 - t) * 0.17;
    EXPECT_NEAR(tiles.picture(0)->nativeLift, expected, 1e-9) << t;
  }

  options.bubble = {0.9, 0.2, 0.1};
  tiles.configure(options);
  tiles.previewArrival();
  renders = 0;
  // Both panels within one 1/24 s tick, then the next tick.
  scene.system.clock.set(std::floor(scene.now() * 24 + 1) / 24 + 0.001);
  tiles.refresh(0);
  tiles.refresh(1);
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(tiles.picture(0)->arrivalFrame.cacheKey(), tiles.picture(1)->arrivalFrame.cacheKey());
  EXPECT_EQ(tiles.picture(0)->nativeLift, 0) << "a non-native hop is in the frame";
  scene.system.clock.set(scene.now() + 1.0 / 24);
  tiles.refresh(0);
  tiles.refresh(1);
  EXPECT_EQ(renders, 2);
}

// The editor's sample draws the presenter's dots and hop in the look being edited, which
// may differ from the panels' own.
TEST_F(DockMessagesTilesTest, AnEditorPictureTakesTheMomentInItsOwnLook) {
  MessagesOptions options;
  options.typing = options.arrivals = false;
  options.bubble = {0.9, 0.2, 0.1};
  tiles.configure(options);
  scene.run(0.2);
  MessagesOptions edited = options;
  edited.background = {0.1, 0.2, 0.9};
  BubblePicture editor(renderers);
  LocalApp app;
  app.style.iconShader = IconShader{ShaderEffect::fire, 1, ShaderMotion::always};

  tiles.previewTyping();
  EXPECT_TRUE(tiles.refresh(editor, edited, app));
  EXPECT_TRUE(editor.typing);
  EXPECT_EQ(editor.style, edited.artwork());
  EXPECT_EQ(editor.finishApp, app);

  tiles.previewArrival();
  scene.system.clock.set(*tiles.arrivalStart() + 0.2);
  tiles.refresh(0);
  renders = 0;
  tiles.refresh(editor, edited, std::nullopt);
  EXPECT_EQ(renders, 1) << "the panels' frame is of another look";
  EXPECT_NE(editor.arrivalFrame.cacheKey(), tiles.picture(0)->arrivalFrame.cacheKey());
}

TEST_F(DockMessagesTilesTest, TheTypingPreviewRestartsAndReduceMotionStillsEverything) {
  MessagesOptions options;
  options.typing = options.arrivals = false;
  tiles.configure(options);
  tiles.previewTyping();
  QTest::qWait(200);
  tiles.previewTyping();
  QTest::qWait(150);
  EXPECT_TRUE(tiles.typingPreview()) << "restarted by the second call";
  EXPECT_TRUE(waitFor([&] { return !tiles.typingPreview(); }));

  desktop(false, "0", true);
  tiles.previewTyping();
  tiles.previewArrival();
  EXPECT_FALSE(tiles.arrivalStart()) << "no hop under Reduce Motion";
  scene.system.clock.set(scene.now() + 0.37);
  tiles.refresh(0);
  EXPECT_TRUE(tiles.picture(0)->typing);
  EXPECT_EQ(tiles.picture(0)->phase, 0) << "still dots";
}

}  // namespace
}  // namespace kd
