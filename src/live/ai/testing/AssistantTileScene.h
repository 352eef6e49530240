// An AI tile on the stand-in desktop of OverlayScene, for the tile's tests: the
// application's bundle under the system root with its Dock tile, a store double, a
// detector and usage readers that the test scripts, a strip renderer and a compositor
// that count their calls, and a native-tile writer that records its calls. The
// application runs from the start; the loop's pause is an hour, so passes run only when
// the test asks.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "dock/native/DockRendering.h"
#include "dock/native/NativeTileContext.h"
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/testing/OverlayScene.h"
#include "live/ai/dock/DockAssistantTile.h"
#include "live/ai/dock/SensorClients.h"
#include "live/ai/live/AssistantApp.h"
#include "live/ai/live/AssistantTileStore.h"
#include "live/ai/live/UsageDashboards.h"

#include <QTest>

#include <unistd.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace kd::testing {

inline QImage solidImage(QColor colour, int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

// Holds the state of a single tile. Just liveProfile() compares the id; the other methods ignore
// it, so a test with two profiles would see them share one reading and one sign-in flag.
class FakeTileStore final : public AssistantTileStore {
 public:
  std::optional<LiveProfile> liveProfile(const QUuid& id) const override {
    if (profile && profile->id == id) return profile;
    return std::nullopt;
  }
  std::optional<Reading> usageReading(const QUuid&) const override { return reading; }
  bool needsSignIn(const QUuid&) const override { return signIn; }
  const AssistantTile* runningTile(const QUuid&) const override { return tile; }
  // The reading is replaced on each call, so an empty one clears it, while an empty sign-in flag
  // or text leaves the old value. `writes` counts calls, even those that change nothing.
  void storeUsage(const QUuid&, std::optional<Reading> r, std::optional<bool> s,
                  std::optional<std::string> text) override {
    reading = std::move(r);
    if (s) signIn = *s;
    if (text) status = *text;
    ++writes;
  }

  std::optional<LiveProfile> profile;
  std::optional<Reading> reading;
  bool signIn = false;
  std::string status;
  const AssistantTile* tile = nullptr;
  int writes = 0;
};

// Readers whose answers wait until the test gives them.
struct ScriptedDashboard final : UsageDashboard {
  // Keeps the callback and returns without calling it; AssistantTileScene::answer() takes the
  // oldest one out and calls it.
  void reading(UsageDone done) override { pending.push_back(std::move(done)); }
  std::deque<UsageDone> pending;
};

struct ScriptedDashboards final : UsageDashboards {
  // One dashboard serves each profile and product, so reads queue up together in the order they
  // were asked for.
  UsageDashboard& session(const QUuid&, Product) override { return dashboard; }
  ScriptedDashboard dashboard;
};

class AssistantTileScene {
 public:
  // The application's bundle is "<bundleName>.app"; unnamed, the product's raw value.
  explicit AssistantTileScene(Product product = Product::cursor, bool nativeTiles = false,
                              const std::string& bundleName = {})
      : rendering(nativeTiles, scene.defaults),
        context{.rendering = rendering,
                .toolPath = "/opt/kaleidrop/bin/Ostrenel",
                .now = [this] { return scene.now(); },
                .surfaceVisible = [](double) { return true; },
                .open = [this](pid_t opened, const char*, bool&) -> KDNativeTile* {
                  nativeCalls.push_back("open " + std::to_string(opened));
                  // The handle is the address of a new deque element. push_back on a deque leaves
                  // earlier elements where they are, so handles given out before stay distinct and
                  // valid. The draw and close doubles never look behind the pointer.
                  handles.push_back(static_cast<int>(handles.size()) + 1);
                  return reinterpret_cast<KDNativeTile*>(&handles.back());
                },
                .draw = [](KDNativeTile*, const QImage&, unsigned, bool&) { return true; },
                .close = [this](KDNativeTile*) { nativeCalls.push_back("close"); }},
        services{scene.system.system, context, rendering, scene.defaults, renderers, scene.clock},
        originals([](Product) { return solidImage(QColor(30, 90, 200), 64); }),
        sensor([this] { ++sensorStarts; }, [this] { ++sensorStops; }),
        parts{.detect =
                  [this](const ActivityQuestion& question) {
                    std::lock_guard lock(mutex);
                    questions.push_back(question);
                    return ActivityAnswer{accessError.load(), responding.load()};
                  },
              .renderStrip = [this](const QImage&, const Style& style, std::optional<double>, bool thinking,
                                    std::optional<Product>, double, const std::optional<WeeklyCountdown>&, int side,
                                    const std::stop_token& stop) -> std::optional<ThinkingStrip> {
                {
                  // The lock ends before the frame loop: a held strip that kept it would block the
                  // detector, which takes the same mutex.
                  std::lock_guard lock(mutex);
                  stripStyles.push_back(style);
                }
                // Counted after the style is recorded and before the first frame, so a test that
                // has seen the count rise can rely on the style being there.
                ++strips;
                // Frame by frame, as the real renderer: the first is held while the test
                // says so, and a stop is heeded before each.
                for (int frame = 0; frame < stripFrames; ++frame) {
                  // The stop is not looked at during the hold. A stop requested while frame 0 is
                  // held takes effect once holdStrips is cleared: frame 0 still counts as drawn,
                  // then frame 1 returns nothing, leaving stripFramesDrawn at 1 and stripsStopped
                  // at 1.
                  if (stop.stop_requested()) {
                    stripsStopped.fetch_add(1);
                    return std::nullopt;
                  }
                  while (holdStrips.load()) QThread::msleep(1);
                  stripFramesDrawn.fetch_add(1);
                }
                // The colour tells the two kinds of strip apart: red for thinking, green
                // otherwise. The sheet is square, so with 8 columns and a side of 64 it is 512
                // pixels wide.
                return ThinkingStrip{.image = solidImage(thinking ? Qt::red : Qt::green, side * stripColumns),
                                     .side = side,
                                     .columns = stripColumns,
                                     .rows = stripColumns,
                                     .frameCount = stripFrames};
              },
              .codexReading = [this](const QUrl&, const std::string&,
                                     UsageDone done) { codexPending.push_back(std::move(done)); },
              .dashboards = dashboards,
              .originals = originals,
              .sensor = sensor,
              .roll = [this] { return roll; },
              .compose =
                  [this](const QImage& base, const Style& style, std::optional<double> used,
                         const ArtworkOptions& options) {
                    // Records the call, then passes it on to artwork(), so the tile still gets a
                    // composed picture.
                    ++composed;
                    composedStyles.push_back(style);
                    return artwork(base, style, used, options);
                  },
              .opening = [this] { return opening; },
              .pause = 3600},
        product_(product) {
    const std::string name = bundleName.empty() ? std::string(rawValue(product)) : bundleName;
    appPath = scene.folder.file("Applications/" + name + ".app");
    scene.folder.write("Applications/" + name + ".app/Contents/Info.plist",
                       QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>CFBundleIdentifier</key><string>") +
                           QByteArray(nativeIdentifier(product).data()) + "</string></dict></plist>");
    store.profile = LiveProfile{.id = QUuid::createUuid(), .product = product, .name = name};
    store.profile->style.hidesUsage = false;
    // dockTile() expects the Dock as the first application; launch() appends, so the Dock keeps
    // that place.
    dockTile(true);
    launch(pid);
  }

  // The tile goes first, while the members that its callbacks reach through `this` still exist.
  ~AssistantTileScene() { tile.reset(); }

  // Needs store.profile to be set. pass(), startHeldStrip() and finishPass() use the tile made
  // here, which is null before.
  void start() {
    tile = std::make_unique<DockAssistantTile>(services, parts, store, *store.profile);
    store.tile = tile.get();
    finishPass();
  }
  // One pass, waited for.
  void pass() {
    tile->poll();
    finishPass();
  }
  // A started tile whose next pass renders a thinking strip, held in its first frame.
  void startHeldStrip() {
    // The first pass runs to its end before the flags are set, with nothing responding and no
    // strip held. The wait below expects exactly one strip since the scene was built, so an
    // earlier one would make it fail.
    start();
    holdStrips = true;
    responding = true;
    tile->poll();
    QTRY_COMPARE(strips.load(), 1);
  }
  // Runs the event loop while it waits. On a timeout the macro fails the test but returns from
  // this function alone, so the caller goes on.
  void finishPass() { QTRY_VERIFY_WITH_TIMEOUT(!tile->passRunning(), 10000); }

  // The application running under `p`; none: quit.
  void launch(std::optional<pid_t> p) {
    scene.change([&](platform::DesktopState& s) {
      // Removing the old entry first makes a second launch replace the process rather than list
      // the application twice.
      std::erase_if(s.applications,
                    [&](const platform::DesktopApplication& a) { return a.application.bundlePath == appPath; });
      if (p) {
        s.applications.push_back(
            {{*p, std::string(nativeIdentifier(product_)), appPath, std::string(rawValue(product_))}, std::nullopt});
      }
    });
  }
  // The application's tile in the Dock, or no Dock children at all.
  void dockTile(bool present) {
    scene.change([&](platform::DesktopState& s) {
      auto& dock = *s.applications.at(0).element;
      if (!present) {
        // This drops the list along with its tiles, which is why showing the tile again has to
        // take the children afresh from the parsed scene below.
        dock.children.clear();
        return;
      }
      if (dock.children.empty()) {
        dock.children = platform::parseDesktopState(platform::testing::kDockScene).applications.at(0).element->children;
      }
      auto& tiles = dock.children.at(0).children;
      // Keeps the first two tiles and cuts off one added by an earlier call, so repeated calls
      // still end with three.
      tiles.resize(2);
      platform::AXNode node;
      node.set("AXRole", std::string("AXDockItem"));
      node.set("AXSubrole", std::string("AXApplicationDockItem"));
      node.set("AXTitle", std::string(rawValue(product_)));
      // The URL ends in a slash, as folder URLs do, while appPath has none.
      node.set("AXURL", QUrl::fromLocalFile(QString::fromStdString(appPath + "/")));
      node.set("AXFrame", QRectF(150, 1008, 64, 64));
      tiles.push_back(node);
    });
  }
  // Answers the oldest waiting usage read.
  void answer(const UsageAnswer& value) {
    // The chat product reads through codexReading, the others through the dashboards.
    auto& queue = product_ == Product::chat ? codexPending : dashboards.dashboard.pending;
    ASSERT_FALSE(queue.empty());
    // Taken off the queue before it is called, so that a read started from within the callback
    // waits as a new entry and waitingReads() no longer counts this one.
    UsageDone done = std::move(queue.front());
    queue.pop_front();
    done(value);
  }
  std::size_t waitingReads() const {
    return product_ == Product::chat ? codexPending.size() : dashboards.dashboard.pending.size();
  }
  // `fetchedAgo` is in seconds: 90 puts fetchedAt 90000 ms back. The times come from the wall
  // clock, so setNow() does not age a reading.
  Reading reading(double percent, double fetchedAgo = 0) const {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return Reading{.id = store.profile->id.toString(QUuid::WithoutBraces).toUpper().toStdString(),
                   .percent = percent,
                   .reset = now.addDays(3),
                   .fetchedAt = now.addMSecs(static_cast<qint64>(-fetchedAgo * 1000))};
  }
  double now() const { return scene.system.clock.mediaTime(); }
  void setNow(double t) { scene.system.clock.set(t); }

  // Members are built in the order declared here, whatever the initializer list says: the scene
  // comes first because rendering and services take its defaults, and parts follows the
  // dashboards, originals and sensor it is given.
  dock::testing::OverlayScene scene;
  DockRendering rendering;
  std::vector<std::string> nativeCalls;
  std::deque<int> handles;
  NativeTileContext context;
  Renderers renderers;
  PresenterServices services;
  ScriptedDashboards dashboards;
  ProductOriginals originals;
  int sensorStarts = 0, sensorStops = 0;
  SensorClients sensor;
  // Guards questions and stripStyles, which the detector and the strip renderer append to; hold it
  // to read them while a pass may be running.
  std::mutex mutex;
  std::vector<ActivityQuestion> questions;
  std::vector<Style> stripStyles;
  // Atomic because the test changes or reads these while a strip is being rendered on another
  // thread.
  std::atomic<int> accessError{0};
  std::atomic<bool> responding{false};
  std::atomic<bool> holdStrips{false};
  std::atomic<int> strips{0};
  std::atomic<int> stripFramesDrawn{0};
  std::atomic<int> stripsStopped{0};
  // Plain values that the renderer reads without a lock, so set them before a strip starts. The
  // grid must hold the frames: 8 by 8 gives 64 cells for 60.
  int stripFrames = 60;
  int stripColumns = 8;
  // Read through a callback at each call, so a change reaches a tile that is already running;
  // `opening` works the same way.
  double roll = 0;
  int composed = 0;
  std::vector<Style> composedStyles;
  std::uint64_t opening = 1;
  std::deque<UsageDone> codexPending;
  AssistantTileParts parts;
  FakeTileStore store;
  std::string appPath;
  // The test's own process, so the id belongs to one that surely exists while the test runs.
  const pid_t pid = getpid();
  std::unique_ptr<DockAssistantTile> tile;

 private:
  Product product_;
};

}  // namespace kd::testing
