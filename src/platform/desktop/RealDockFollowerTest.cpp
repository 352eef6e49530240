// The real-dock follower against a Plank of the test's own on a private bus: tile
// rectangles on each edge, the dock's failures, and the rest after a change. Skipped
// where dbus-daemon is not installed.
#include "platform/desktop/RealDockFollower.h"

#include "platform/StandInDesktop.h"
#include "platform/desktop/X11Desktop.h"
#include "testing/FakePlank.h"
#include "testing/LogCapture.h"
#include "testing/PrivateBus.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TestFolder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace kd::platform {
namespace {

// Generous: only a failing test waits this long.
constexpr int kFollowPatienceMs = 8000;

struct FollowedTile {
  std::string url;
  std::optional<QRectF> frame;

  bool operator==(const FollowedTile&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FollowedTile& tile) {
  out << tile.url;
  if (tile.frame) {
    out << " (" << tile.frame->x() << ", " << tile.frame->y() << ", " << tile.frame->width() << ", "
        << tile.frame->height() << ")";
  }
  return out;
}

// A task bar's buttons are read only where the bar is: Plank sets the same property on the
// windows it shows and leaves it behind when it quits, often still on screen.
TEST(TaskBarButtons, AButtonIsTheTaskBarsOnlyWhereTheBarIs) {
  const std::vector<QRect> screen{{0, 0, 1280, 800}};
  const std::vector<QRect> bar{{0, 770, 1280, 30}};
  const struct {
    const char* name;
    QRect button;
    std::vector<QRect> bars;
    bool taken;
  } cases[] = {
      {"on the bar", {115, 770, 150, 30}, bar, true},
      {"Plank's, above the bar", {610, 704, 60, 66}, bar, false},
      {"across the bar's edge", {1200, 770, 150, 30}, bar, false},
      {"on screen, no bar known", {610, 704, 60, 66}, {}, true},
      {"off screen, no bar known", {1300, 770, 150, 30}, {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(fromTaskBar(c.button, c.bars, screen), c.taken) << c.name;
}

class RealDockFollowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::PrivateBus::installed()) GTEST_SKIP() << "needs dbus-daemon";
    ASSERT_TRUE(bus.start());
    ASSERT_TRUE(plank.start(bus.service));
  }

  // A desktop entry named `name` in the test folder; its file address.
  QString entry(const std::string& name) {
    const std::string path =
        folder.write("applications/" + name + ".desktop",
                     "[Desktop Entry]\nType=Application\nName=" + QByteArray::fromStdString(name) + "\nExec=true\n");
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString();
  }

  void follow(const PlankSettings& settings = {}) {
    current = settings;
    RealDockFollower::Options options;
    options.settings = [this] { return current; };
    options.useX11 = false;
    options.followSeconds = 0.05;
    options.pause = pause;
    options.callTimeout = std::chrono::milliseconds(1000);
    options.budget = std::chrono::milliseconds(2000);
    follower = std::make_unique<RealDockFollower>(desktop, clock, bus.program, options);
  }

  // Waits until the follower has read and come to rest.
  bool settled() {
    QSignalSpy shown(follower.get(), &RealDockFollower::shown);
    if (!shown.wait(kFollowPatienceMs)) return false;
    QElapsedTimer patience;
    patience.start();
    while (follower->busy() && patience.elapsed() < kFollowPatienceMs) shown.wait(50);
    return !follower->busy();
  }

  // The dock's items as the overlay reads them.
  std::vector<FollowedTile> tiles() {
    std::vector<FollowedTile> result;
    const auto layout = desktop.dockLayout().current();
    if (!layout) return result;
    for (const DockLayoutItem& item : layout->items) {
      result.push_back({QUrl::fromLocalFile(QString::fromStdString(item.path)).toString().toStdString(), item.frame});
    }
    return result;
  }

  testing::TestFolder folder;
  // No theme of Plank's is found here: its default padding, 2.5 tenths of the icon size.
  testing::ScopedEnvironment dataHome{"XDG_DATA_HOME", QByteArray::fromStdString(folder.path())};
  testing::ScopedEnvironment dataDirs{"XDG_DATA_DIRS", QByteArray::fromStdString(folder.path() + "/none")};
  testing::PrivateBus bus;
  testing::FakePlank plank;
  SystemClock clock;
  StandInDesktop desktop{clock};
  PlankSettings current;
  std::chrono::milliseconds pause{5};
  std::unique_ptr<RealDockFollower> follower;
};

// Plank's hover position is the tile's centre along the dock; the tile sits the theme's
// padding away from the screen edge.
TEST_F(RealDockFollowerTest, TilesOnEachEdgeSitThePaddingFromTheScreenEdge) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const double w = screen.width(), h = screen.height();
  // Hover positions and tiles from the primary screen's top left.
  const struct {
    const char* name;
    ScreenEdge edge;
    int iconSize;
    int gtkPosition;
    QPoint hover;
    QRectF tile;
  } cases[] = {
      {"bottom 48", ScreenEdge::bottom, 48, 3, {300, screen.height() - 60}, {276, h - 12 - 48, 48, 48}},
      {"bottom 64", ScreenEdge::bottom, 64, 3, {300, screen.height() - 60}, {268, h - 16 - 64, 64, 64}},
      {"top 48", ScreenEdge::top, 48, 2, {200, 60}, {176, 12, 48, 48}},
      {"left 64", ScreenEdge::left, 64, 0, {70, 250}, {16, 218, 64, 64}},
      {"right 48", ScreenEdge::right, 48, 1, {screen.width() - 60, 100}, {w - 12 - 48, 76, 48, 48}},
      {"left 33, odd", ScreenEdge::left, 33, 0, {50, 101}, {8, 84.5, 33, 33}},
  };
  const QString mail = entry("mail");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plank.items = {{mail, c.hover + screen.topLeft(), c.gtkPosition}};
    PlankSettings settings;
    settings.iconSize = c.iconSize;
    settings.position = c.edge;
    follow(settings);
    ASSERT_TRUE(settled());
    EXPECT_EQ(follower->source(), DockSource::plank);
    EXPECT_EQ(tiles(), (std::vector<FollowedTile>{{mail.toStdString(), c.tile}}));
  }
}

// A dock that misbehaves costs a bounded wait off the main thread and a log line, and
// shows no tile for what it garbled.
TEST_F(RealDockFollowerTest, AMisbehavingDockShowsNothingOfWhatItGarbled) {
  const QString good = entry("good");
  const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
  const QPoint onDock(centre.x(), QGuiApplication::primaryScreen()->geometry().bottom() - 30);
  QStringList many;
  for (int i = 0; i < 10000; ++i) many << QStringLiteral("file:///usr/share/applications/app%1.desktop").arg(i);
  const struct {
    const char* name;
    std::function<void(testing::FakePlank&)> script;
    std::vector<FollowedTile> tiles;
    const char* logged;
    bool keepsWaiting = false;
  } cases[] = {
      {"never answers", [](testing::FakePlank& p) { p.answers = false; }, {}, "GetPersistentApplications failed", true},
      {"absurd place",
       [&](testing::FakePlank& p) {
         p.items = {{good, QPoint(100000, -5)}};
       },
       {{good.toStdString(), std::nullopt}},
       "on no screen"},
      {"10,000 items", [&](testing::FakePlank& p) { p.transient = many; }, {}, "more than 256 items"},
      {"no file",
       [&](testing::FakePlank& p) {
         p.items = {{"http://example.com/mail.desktop", onDock}, {"file:///nonexistent/x.desktop", onDock}};
       },
       {},
       "names no desktop file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plank.items.clear();
    plank.transient.clear();
    plank.answers = true;
    c.script(plank);
    const testing::LogCapture log;
    // The main thread keeps turning while the dock keeps the reader waiting.
    int turns = 0;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] { ++turns; });
    turn.start(10);
    follow();
    ASSERT_TRUE(settled());
    if (c.keepsWaiting) {
      EXPECT_GT(turns, 0);
    }
    EXPECT_EQ(tiles(), c.tiles);
    EXPECT_TRUE(testing::LogCapture::take().join('\n').contains(c.logged));
    follower.reset();
  }
}

// A dock on the move places an item somewhere else on each read: that an item was placed
// on no screen is said once for it, however often and wherever it is placed there.
TEST_F(RealDockFollowerTest, AnItemPlacedOnNoScreenIsSaidOnceForIt) {
  const QString mail = entry("mail"), notes = entry("notes");
  const testing::LogCapture log;
  plank.items = {{mail, QPoint(100000, -5)}};
  follow();
  ASSERT_TRUE(settled());
  for (const int x : {100040, 100080}) {
    plank.items = {{mail, QPoint(x, -5)}, {notes, QPoint(x + 60, -5)}};
    follower->changed();
    ASSERT_TRUE(settled());
  }
  const QStringList said = testing::LogCapture::take().filter("on no screen");
  ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
  EXPECT_TRUE(said[0].contains("mail.desktop"));
  EXPECT_TRUE(said[1].contains("notes.desktop"));
}

// Plank says "Changed" late, and never for a settings change: each starts a short run
// of reads, after which the follower rests without a call.
TEST_F(RealDockFollowerTest, AChangeIsFollowedThenTheFollowerRests) {
  const QString mail = entry("mail"), notes = entry("notes");
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const int y = screen.y() + screen.height() - 40;
  plank.items = {{mail, QPoint(screen.x() + 300, y)}};
  // x 276 from the primary screen's left: the centre 300 less half of 48.
  follow();
  ASSERT_TRUE(settled());
  ASSERT_EQ(tiles().size(), 1U);
  EXPECT_EQ(tiles()[0].frame->x(), 276);

  // Plank puts 48-pixel items 60 pixels apart: the icon and the theme's 12 between.
  plank.items = {{notes, QPoint(screen.x() + 300, y)}, {mail, QPoint(screen.x() + 360, y)}};
  plank.emitChanged();
  ASSERT_TRUE(settled());
  ASSERT_EQ(tiles().size(), 2U);
  EXPECT_EQ(tiles()[1].url, mail.toStdString());
  EXPECT_EQ(tiles()[1].frame->x(), 336);

  const int calls = plank.calls;
  QSignalSpy shown(follower.get(), &RealDockFollower::shown);
  EXPECT_FALSE(shown.wait(300)) << "no read at rest";
  EXPECT_EQ(plank.calls, calls);

  current.iconSize = 64;
  plank.items[1].hover.setX(screen.x() + 380);
  follower->changed();  // as a settings change calls it
  ASSERT_TRUE(settled());
  EXPECT_EQ(tiles()[1].frame->width(), 64);
}

// However often the dock says "Changed", at most one read runs and one waits: the first
// change is read at once, all that come during that read once more.
TEST_F(RealDockFollowerTest, ABurstOfChangesCostsOneRead) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  plank.items = {{entry("mail"), QPoint(screen.x() + 300, screen.y() + screen.height() - 40)}};
  pause = std::chrono::milliseconds(100);
  follow();
  ASSERT_TRUE(settled());
  const auto burst = [this] {
    for (int i = 0; i < 50; ++i) plank.emitChanged();
  };
  const struct {
    const char* name;
    std::function<void()> changes;
    int reads;
  } cases[] = {
      {"one change", [this] { plank.emitChanged(); }, 1},
      {"50 changes at once", burst, 2},
      {"50 changes while a read runs",
       [&] {
         plank.onceItemsAsked = burst;
         plank.emitChanged();
       },
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = plank.reads;
    c.changes();
    ASSERT_TRUE(settled());
    EXPECT_EQ(plank.reads - before, c.reads);
  }
}

// The real dock reaches the program through its layout alone: the stand-in desktop keeps
// its own state beside it, and following needs no permission.
TEST_F(RealDockFollowerTest, APlankIsFollowedBesideTheStandInDesktopUntilItLeaves) {
  DesktopState standIn;
  standIn.reduceMotion = true;
  desktop.setState(standIn);
  plank.items = {{entry("mail"), QGuiApplication::primaryScreen()->geometry().center()}};
  follow();
  ASSERT_TRUE(settled());
  EXPECT_TRUE(desktop.dockLayout().current());
  EXPECT_EQ(desktop.state(), standIn) << "the real dock is not shown as the stand-in's Dock";
  EXPECT_TRUE(desktop.trust().isTrusted()) << "following a real dock needs no permission";
  EXPECT_TRUE(desktop.motion().reduceMotion());

  bus.service.unregisterService("net.launchpad.plank");
  ASSERT_TRUE(settled());
  EXPECT_EQ(follower->source(), DockSource::none);
  EXPECT_FALSE(desktop.dockLayout().current());
  EXPECT_FALSE(desktop.trust().isTrusted());
}

}  // namespace
}  // namespace kd::platform
