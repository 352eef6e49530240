// Kaleidrop's artwork over a real Plank and a real tint2 task bar, on an X desktop of the
// program's own (testing/RealDesktop.h) with openbox and xcompmgr: a solid colour over
// the tile and nowhere else, following a moved tile, letting a click through to the dock,
// and hiding and sliding with it; and with xcompmgr stopped, the artwork in its own shape
// with no black around it. Skipped, with the reason, where a program is not installed.
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/DockBadge.h"
#include "dock/overlay/DockOverlayClock.h"
#include "dock/views/OverlayWindow.h"
#include "dock/views/QtScreens.h"
#include "dock/views/testing/RealDesktop.h"
#include "platform/MediaTime.h"
#include "platform/Subscription.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/PrimaryScreenOrigin.h"
#include "platform/desktop/RealDockFollower.h"
#include "platform/desktop/StandInSystem.h"
#include "platform/desktop/X11Compositing.h"
#include "testing/TestFolder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace kd::dock {
namespace {

using testing::RealDesktop;

const QColor kSolid(250, 0, 200);
// The icons' colours; far from the artwork's and the desktop's.
const QColor kGreenIcon(0, 200, 0);
const QColor kBlueIcon(0, 60, 250);
constexpr int kEdgeTolerance = 60;
// Generous: only a failing test waits this long.
constexpr int kDockPatienceMs = 20000;
constexpr const char* kPlankSettings = "net.launchpad.plank.dock.settings:/net/launchpad/plank/docks/dock1/";

struct SolidArtwork final : PanelArtwork {
  void paint(QPainter& painter, const QRectF& rect) override { painter.fillRect(rect, kSolid); }
};

// The desktop behind the dock, far from black and from the artwork's and icons' colours.
const QColor kDesktop(70, 130, 180);
// An effect's colour around the tile: much more red than blue, unlike anything else here.
const QColor kGlow(255, 140, 0);

// Artwork drawn by a function of the painter and the canvas.
struct DrawnArtwork final : PanelArtwork {
  explicit DrawnArtwork(std::function<void(QPainter&, const QRectF&)> drawing) : draw(std::move(drawing)) {}
  void paint(QPainter& painter, const QRectF& rect) override { draw(painter, rect); }
  std::function<void(QPainter&, const QRectF&)> draw;
};

// A disc of `colour` around the canvas's centre, `radius` times its width, under the
// solid colour on the canvas's middle half: an effect twice the tile's size.
void drawGlowingTile(QPainter& painter, const QRectF& canvas, const QColor& colour, double radius) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(canvas.center(), canvas.width() * radius, canvas.width() * radius);
  painter.fillRect(QRectF(canvas.center() - QPointF(canvas.width(), canvas.height()) / 4, canvas.size() / 2), kSolid);
}

bool nearBlack(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 32; }
// The tint that an effect drawn in kGlow gives a pixel, translucent or not.
bool glowing(QRgb pixel) { return qRed(pixel) - qBlue(pixel) > 40; }

// The X server's own background for the root window: what shows where no window is,
// without a compositing manager.
void paintDesktop(const QColor& colour) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::uint32_t pixel = colour.rgb() & 0xffffffU;
  xcb_change_window_attributes(c, root, XCB_CW_BACK_PIXEL, &pixel);
  xcb_clear_area(c, 0, root, 0, 0, 0, 0);
  // Answered once the server has done both; requests only flushed before a disconnection
  // are sometimes dropped.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  xcb_disconnect(c);
}

// Where the solid colour lies on screen, and how many pixels have it.
struct ColourSpread {
  QRect box;
  int pixels = 0;
};

// `tolerance` per channel also counts an icon's edge, which the dock blends.
ColourSpread spreadOf(const QImage& shot, const QColor& colour = kSolid, int tolerance = 0) {
  ColourSpread spread;
  const QImage image = shot.convertToFormat(QImage::Format_RGB32);
  const auto near = [&](QRgb pixel) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
  };
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (!near(row[x])) continue;
      ++spread.pixels;
      spread.box |= QRect(x, y, 1, 1);
    }
  }
  return spread;
}

QImage grab(const char* name) {
  QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  QDir().mkpath(KD_REAL_DOCK_SHOTS);
  shot.save(QStringLiteral(KD_REAL_DOCK_SHOTS "/") + name);
  return shot;
}

// Screenshots of a strip of the screen every 16 ms, taken on a thread and an X
// connection of their own, so that the overlay's passes on the main thread go on; and
// pointer moves that, unlike a helper program, leave the main thread free too.
class FrameRecorder {
 public:
  struct Frame {
    double ms = 0;    // since the recording started
    double time = 0;  // on the media clock, once the image was taken
    QImage image;
  };

  FrameRecorder() : connection_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }
  ~FrameRecorder() {
    (void)stop();
    xcb_disconnect(connection_);
  }

  void start(const QRect& strip) {
    frames_.clear();
    done_ = false;
    thread_ = std::thread([this, strip] { record(strip); });
  }
  std::vector<Frame> stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return std::move(frames_);
  }
  void movePointer(int x, int y) {
    xcb_warp_pointer(connection_, XCB_WINDOW_NONE, root_, 0, 0, 0, 0, static_cast<std::int16_t>(x),
                     static_cast<std::int16_t>(y));
    xcb_flush(connection_);
  }

 private:
  void record(const QRect& strip) {
    using namespace std::chrono;
    const auto begin = steady_clock::now();
    for (auto next = begin; !done_; next += milliseconds(16)) {
      xcb_get_image_reply_t* reply = xcb_get_image_reply(
          connection_,
          xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(strip.x()),
                        static_cast<std::int16_t>(strip.y()), static_cast<std::uint16_t>(strip.width()),
                        static_cast<std::uint16_t>(strip.height()), ~0U),
          nullptr);
      if (reply && xcb_get_image_data_length(reply) == strip.width() * strip.height() * 4) {
        const QImage image(xcb_get_image_data(reply), strip.width(), strip.height(), qsizetype{strip.width()} * 4,
                           QImage::Format_RGB32);
        frames_.push_back(
            {duration<double, std::milli>(steady_clock::now() - begin).count(), platform::mediaTime(), image.copy()});
      }
      std::free(reply);
      std::this_thread::sleep_until(next + milliseconds(16));
    }
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  std::thread thread_;
  std::atomic<bool> done_ = true;
  std::vector<Frame> frames_;
};

class RealDockScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RealDesktop::current()) GTEST_SKIP() << RealDesktop::missing().toStdString();
    desktop = RealDesktop::current();
  }
  void TearDown() override {
    panel.reset();
    overlayWindow = nullptr;
    clock.reset();
    follower.reset();
    for (QProcess* process : processes) {
      process->terminate();
      process->waitForFinished(3000);
    }
    // The other tests show translucent windows.
    if (desktop && !compositing.active()) {
      ASSERT_TRUE(desktop->setComposited(true));
      ASSERT_TRUE(QTest::qWaitFor([&] { return compositing.active(); }, kDockPatienceMs));
    }
  }

  struct UncompositedPlank {
    std::string green;  // the desktop entry of the item with the green icon
    QRect icon;         // where Plank draws that icon
    QImage before;      // the screen before any artwork, as RGB32
  };
  // Plank with a green icon between two others, the compositing manager stopped and the
  // desktop given its colour; none when Plank did not start, or, with a failure, when
  // the rest did not happen.
  std::optional<UncompositedPlank> uncompositedPlank(const QString& name) {
    UncompositedPlank scene{colouredEntry(name + "-green", kGreenIcon), {}, {}};
    if (!startPlank({entry(name + "-before"), scene.green, entry(name + "-after")}, "bottom")) return std::nullopt;
    desktop->run("xdotool", {"mousemove", "640", "300"});
    desktop->setComposited(false);
    if (!QTest::qWaitFor([&] { return !compositing.active(); }, kDockPatienceMs)) {
      ADD_FAILURE() << "the program still sees a compositing manager";
      return std::nullopt;
    }
    paintDesktop(kDesktop);
    const auto desktopShows = [] {
      return QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1, 1).toImage().pixelColor(0, 0) == kDesktop;
    };
    const auto icon = drawnIcon(kGreenIcon);
    if (!QTest::qWaitFor(desktopShows, kDockPatienceMs) || !icon) {
      ADD_FAILURE() << "the desktop or the green icon does not show";
      return std::nullopt;
    }
    scene.icon = *icon;
    scene.before = grab(qPrintable("plank-" + name + "-before.png")).convertToFormat(QImage::Format_RGB32);
    return scene;
  }

  // How many pixels of the overlay window show near black where `before` did not.
  int blackened(const QImage& shot, const QImage& before) const {
    int count = 0;
    const QRect frame = overlayWindow ? overlayWindow->frameGeometry() & shot.rect() : QRect();
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
      for (int x = frame.left(); x <= frame.right(); ++x) {
        count += nearBlack(shot.pixel(x, y)) && !nearBlack(before.pixel(x, y));
      }
    }
    return count;
  }

  // A desktop entry whose program leaves a mark when the dock starts it; its path.
  std::string entry(const QString& name, const QString& icon = "plank") {
    const QString mark = QString::fromStdString(folder.file(name.toStdString() + ".started"));
    return folder.write(
        "applications/" + name.toStdString() + ".desktop",
        ("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=touch " + mark + "\nIcon=" + icon + "\n")
            .toUtf8());
  }
  // An entry whose icon is a square of one colour.
  std::string colouredEntry(const QString& name, const QColor& colour) {
    QImage icon(256, 256, QImage::Format_RGB32);
    icon.fill(colour);
    const QString file = QString::fromStdString(folder.file(name.toStdString() + ".png"));
    icon.save(file);
    return entry(name, file);
  }
  bool launched(const QString& name) const {
    return QFile::exists(QString::fromStdString(folder.file(name.toStdString() + ".started")));
  }

  // Starts Plank with `launchers` pinned, on `position`, and waits until it places them.
  bool startPlank(const std::vector<std::string>& launchers, const char* position, const char* hideMode = "none",
                  const char* zoom = "false", int iconSize = 48) {
    if (testing::missingProgram({"plank", "gsettings"})) return false;
    const QString folderPath = desktop->home() + "/config/plank/dock1/launchers";
    QDir(folderPath).removeRecursively();
    QDir().mkpath(folderPath);
    QStringList order;
    for (const std::string& path : launchers) {
      const QString name = QFileInfo(QString::fromStdString(path)).completeBaseName() + ".dockitem";
      QFile item(folderPath + "/" + name);
      if (!item.open(QIODevice::WriteOnly)) return false;
      item.write("[PlankDockItemPreferences]\nLauncher=" +
                 QUrl::fromLocalFile(QString::fromStdString(path)).toString().toUtf8() + "\n");
      order << "'" + name + "'";
    }
    for (const auto& [key, value] :
         std::vector<std::pair<QString, QString>>{{"position", position},
                                                  {"hide-mode", hideMode},
                                                  {"icon-size", QString::number(iconSize)},
                                                  {"zoom-enabled", zoom},
                                                  {"dock-items", "[" + order.join(", ") + "]"}}) {
      if (desktop->run("gsettings", {"set", kPlankSettings, key, value}) != 0) return false;
    }
    QProcess* plank = desktop->launch("plank", {});
    if (!plank) return false;
    processes.push_back(plank);
    const QUrl first = QUrl::fromLocalFile(QString::fromStdString(launchers.front()));
    return QTest::qWaitFor([&] { return hover(first.toString()).has_value(); }, kDockPatienceMs);
  }

  // Plank's own answer for where an item is (its centre along the dock).
  static std::optional<QPoint> hover(const QString& uri) {
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(platform::kPlankService, platform::kPlankPath,
                                                                          platform::kPlankInterface, "GetHoverPosition")
                                               << uri,
                                           QDBus::Block, 2000);
    const QList<QVariant> out = reply.arguments();
    if (reply.type() != QDBusMessage::ReplyMessage || out.size() != 4 || !out[3].toBool()) return std::nullopt;
    return QPoint(out[0].toInt(), out[1].toInt());
  }

  // Follows the real dock and shows the solid artwork, or `shown` at `canvasScale` times
  // the tile, over the application at `path`.
  void overlay(const std::string& path, PanelArtwork* shown = nullptr, double canvasScale = 1) {
    follower = std::make_unique<platform::RealDockFollower>(system.desktop, time, QDBusConnection::sessionBus(),
                                                            platform::RealDockFollower::Options{});
    system.desktop.setPointerSource(platform::pointerFromPrimaryScreen);
    clock = std::make_unique<DockOverlayClock>(
        OverlayServices{system.system.desktop, time, screens, alignment, [this](PanelArtwork& a) {
                          auto made = std::make_unique<OverlayWindow>(a, compositing);
                          overlayWindow = made.get();
                          return made;
                        }});
    showPanel(path, shown, canvasScale);
  }
  // Shows `shown` at `canvasScale` times the tile.
  void showPanel(const std::string& path, PanelArtwork* shown = nullptr, double canvasScale = 1) {
    panel = std::make_unique<DockArtworkPanel>(*clock, path, shown ? *shown : artwork, PanelSurface::dock, canvasScale,
                                               0, [](bool) {});
    panel->track();
  }

  // Waits until the colour covers `tile` (screen pixels) and nothing outside it.
  bool artworkOver(const QRect& tile, int patienceMs, const char* shotName) {
    ColourSpread spread;
    const bool ok = QTest::qWaitFor(
        [&] {
          spread = spreadOf(QGuiApplication::primaryScreen()->grabWindow(0).toImage());
          return tile.adjusted(-1, -1, 1, 1).contains(spread.box) &&
                 spread.pixels >= tile.width() * tile.height() * 9 / 10;
        },
        patienceMs);
    grab(shotName);
    if (!ok) {
      ADD_FAILURE() << "colour at (" << spread.box.x() << ", " << spread.box.y() << ", " << spread.box.width() << ", "
                    << spread.box.height() << ") with " << spread.pixels << " pixels; tile (" << tile.x() << ", "
                    << tile.y() << ", " << tile.width() << ", " << tile.height() << ")";
    }
    return ok;
  }

  // Where Plank draws the icon of `colour` once it has stayed there for 0.3 s, past the
  // dock's own animations; none when it never does.
  static std::optional<QRect> drawnIcon(const QColor& colour) {
    std::optional<QRect> last, found;
    QElapsedTimer still;
    (void)QTest::qWaitFor(
        [&] {
          const QRect box = spreadOf(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), colour).box;
          if (box.isEmpty() || last != box) still.start();
          last = box;
          if (still.elapsed() >= 300) found = box;
          return found.has_value();
        },
        kDockPatienceMs);
    return found;
  }

  // Waits until the artwork covers `icon` exactly: its colour fills the icon's square,
  // nothing outside it, and no pixel of the icon's own `colour` shows, its blended edge
  // included.
  bool coversExactly(const QRect& icon, const QColor& colour, int patienceMs, const char* shotName) {
    ColourSpread drawn, peeking;
    const bool ok = QTest::qWaitFor(
        [&] {
          const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
          drawn = spreadOf(shot);
          peeking = spreadOf(shot, colour, kEdgeTolerance);
          return drawn.box == icon && drawn.pixels == icon.width() * icon.height() && peeking.pixels == 0;
        },
        patienceMs);
    grab(shotName);
    if (!ok) {
      ADD_FAILURE() << "artwork at (" << drawn.box.x() << ", " << drawn.box.y() << ", " << drawn.box.width() << ", "
                    << drawn.box.height() << ") with " << drawn.pixels << " pixels; icon (" << icon.x() << ", "
                    << icon.y() << ", " << icon.width() << ", " << icon.height() << "); " << peeking.pixels
                    << " pixels of the icon show";
    }
    return ok;
  }

  RealDesktop* desktop = nullptr;
  kd::testing::TestFolder folder;
  std::vector<QProcess*> processes;
  platform::StandInSystem system{folder.path()};
  platform::SystemClock time;
  UserDefaults defaults{folder.file("defaults.json")};
  DockBadgeAlignment alignment{defaults};
  QtScreens screens;
  SolidArtwork artwork;
  platform::X11Compositing compositing;
  // The panel's window, once made.
  OverlayWindow* overlayWindow = nullptr;
  std::unique_ptr<platform::RealDockFollower> follower;
  std::unique_ptr<DockOverlayClock> clock;
  std::unique_ptr<DockArtworkPanel> panel;
};

// Measured on this display with Plank's default theme: 48-pixel icons 12 pixels from the
// screen edge, the dock centred along it.
TEST_F(RealDockScreenshot, ArtworkOverPlanksTileOnTheBottomAndLeftEdges) {
  const std::string red = entry("red");
  const struct {
    const char* position;
    QRect tile;
    const char* shot;
  } cases[] = {
      {"bottom", {616, 740, 48, 48}, "plank-bottom.png"},
      {"left", {12, 376, 48, 48}, "plank-left.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    if (!startPlank({red}, c.position)) GTEST_SKIP() << "Plank is not installed or did not start";
    overlay(red);
    EXPECT_TRUE(artworkOver(c.tile, kDockPatienceMs, c.shot));
    TearDown();
    processes.clear();
  }
}

TEST_F(RealDockScreenshot, TheArtworkFollowsItsTileLetsClicksThroughAndHidesWithTheDock) {
  const std::string red = entry("red"), blue = entry("blue");
  if (!startPlank({red}, "bottom", "auto")) GTEST_SKIP() << "Plank is not installed or did not start";
  // An auto-hiding dock shows while the pointer rests on its edge.
  desktop->run("xdotool", {"mousemove", "640", "799"});
  overlay(red);
  ASSERT_TRUE(artworkOver({616, 740, 48, 48}, kDockPatienceMs, "plank-follow-before.png"));

  // A new item recentres the dock: the red tile slides half an item (48 pixels and the
  // theme's 12 between items) to the left.
  const QString redUri = QUrl::fromLocalFile(QString::fromStdString(red)).toString();
  QDBusConnection::sessionBus().call(
      QDBusMessage::createMethodCall(platform::kPlankService, platform::kPlankPath, platform::kPlankInterface, "Add")
      << QUrl::fromLocalFile(QString::fromStdString(blue)).toString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return hover(redUri).value_or(QPoint()).x() == 610; }, kDockPatienceMs));
  EXPECT_TRUE(artworkOver({586, 740, 48, 48}, 1000, "plank-follow-after.png"))
      << "within a second of Plank placing the tile";
  const QPoint after(610, 764);

  // The click reaches Plank, which starts the application.
  desktop->run("xdotool", {"mousemove", QString::number(after.x()), QString::number(after.y()), "click", "1"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return launched("red"); }, kDockPatienceMs));

  // The pointer leaves: the dock hides, and the artwork with it.
  desktop->run("xdotool", {"mousemove", "640", "300"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return spreadOf(grab("plank-hidden.png")).pixels == 0; }, kDockPatienceMs));
}

// Plank's zoom moves and grows icons under the pointer without telling where: the artwork
// steps aside while the pointer is over the dock and comes back when it leaves.
TEST_F(RealDockScreenshot, TheArtworkStepsAsideWhileAZoomingDockIsUnderThePointer) {
  const std::string red = entry("red");
  if (!startPlank({red}, "bottom", "none", "true")) GTEST_SKIP() << "Plank is not installed or did not start";
  desktop->run("xdotool", {"mousemove", "640", "300"});
  overlay(red);
  ASSERT_TRUE(artworkOver({616, 740, 48, 48}, kDockPatienceMs, "plank-zoom-away.png"));
  desktop->run("xdotool", {"mousemove", "640", "770"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return spreadOf(grab("plank-zoom-over.png")).pixels == 0; }, kDockPatienceMs));
  desktop->run("xdotool", {"mousemove", "640", "300"});
  EXPECT_TRUE(artworkOver({616, 740, 48, 48}, kDockPatienceMs, "plank-zoom-back.png"));
}

// Over a real dock the artwork covers the icon itself: at any size, at the size Plank
// shrinks its icons to when they do not fit, and above a panel whose strut Plank
// honours, following Plank down when the panel goes.
TEST_F(RealDockScreenshot, TheArtworkCoversTheIconPlankDrawsExactly) {
  const struct {
    const char* name;
    int iconSize;
    int items;
    bool panel;
  } cases[] = {
      {"48", 48, 3, false},
      {"64", 64, 3, false},
      {"53, odd", 53, 3, false},
      {"128 shrunk to fit 14 items", 128, 14, false},
      {"48 above a bottom panel", 48, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString tag = QString::number(c.iconSize) + "-" + QString::number(c.items);
    std::vector<std::string> items;
    items.reserve(c.items);
    for (int i = 0; i < c.items; ++i) {
      items.push_back(i == 1 ? colouredEntry("green" + tag, kGreenIcon)
                             : entry(QStringLiteral("item%1-").arg(i) + tag));
    }
    if (c.panel) {
      if (testing::missingProgram({"tint2"})) GTEST_SKIP() << "tint2 is not installed";
      QProcess* tint2 = desktop->launch("tint2", {});
      ASSERT_TRUE(tint2);
      processes.push_back(tint2);
      ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::primaryScreen()->availableGeometry().height() < 800; },
                                  kDockPatienceMs))
          << "the panel reserves its strut";
    }
    if (!startPlank(items, "bottom", "none", "false", c.iconSize)) GTEST_SKIP() << "Plank did not start";
    const auto icon = drawnIcon(kGreenIcon);
    ASSERT_TRUE(icon);
    overlay(items[1]);
    const std::string shot = "plank-cover-" + tag.toStdString() + (c.panel ? "-panel" : "") + ".png";
    EXPECT_TRUE(coversExactly(*icon, kGreenIcon, kDockPatienceMs, shot.c_str()));
    if (c.panel) {
      EXPECT_LT(icon->y(), 800 - 12 - c.iconSize) << "Plank sits above the panel";
      // The panel goes: the artwork stays on the icon wherever Plank draws it now.
      QProcess* tint2 = processes.front();
      tint2->terminate();
      tint2->waitForFinished(3000);
      panel.reset();
      const auto after = drawnIcon(kGreenIcon);
      ASSERT_TRUE(after);
      showPanel(items[1]);
      EXPECT_TRUE(coversExactly(*after, kGreenIcon, kDockPatienceMs, "plank-cover-panel-gone.png"));
    }
    TearDown();
    processes.clear();
  }
}

// The artwork belongs to its application, not to a place on the dock: it leaves with
// its item, never resting on the neighbour that takes the place, and comes back on the
// item's new tile.
TEST_F(RealDockScreenshot, TheArtworkLeavesWithItsItemAndReturnsOnItsNewTile) {
  const std::string green = colouredEntry("green", kGreenIcon), blue = colouredEntry("blue", kBlueIcon),
                    other = entry("other");
  if (!startPlank({green, blue, other}, "bottom")) GTEST_SKIP() << "Plank is not installed or did not start";
  const auto greenIcon = drawnIcon(kGreenIcon);
  ASSERT_TRUE(greenIcon);
  overlay(green);
  ASSERT_TRUE(coversExactly(*greenIcon, kGreenIcon, kDockPatienceMs, "plank-item-before.png"));

  const QString uri = QUrl::fromLocalFile(QString::fromStdString(green)).toString();
  // Pinned again, Plank adds the item at the end: where the third item is now.
  const auto lastPlace = hover(QUrl::fromLocalFile(QString::fromStdString(other)).toString());
  ASSERT_TRUE(lastPlace);
  const auto items = [](const char* member, const QString& item) {
    return QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(platform::kPlankService, platform::kPlankPath, platform::kPlankInterface, member)
        << item);
  };
  items("Remove", uri);
  // Every shot until the artwork has gone, and a second after: the artwork never lies
  // on the blue icon.
  QElapsedTimer watch;
  watch.start();
  std::optional<qint64> gone;
  int overBlue = 0;
  while (watch.elapsed() < kDockPatienceMs && (!gone || watch.elapsed() < *gone + 1000)) {
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const ColourSpread shown = spreadOf(shot);
    const ColourSpread blueShown = spreadOf(shot, kBlueIcon);
    if (shown.pixels > 0 && blueShown.pixels > 0 && shown.box.intersects(blueShown.box.adjusted(-8, -8, 8, 8))) {
      ++overBlue;
      grab("plank-item-over-neighbour.png");
    }
    if (shown.pixels == 0 && !gone) gone = watch.elapsed();
    QTest::qWait(16);
  }
  grab("plank-item-removed.png");
  EXPECT_TRUE(gone) << "the artwork leaves with its item";
  EXPECT_EQ(overBlue, 0) << "shots with the artwork on the neighbour's icon";

  items("Add", uri);
  const QRect returned(lastPlace->x() - greenIcon->width() / 2, greenIcon->y(), greenIcon->width(),
                       greenIcon->height());
  EXPECT_TRUE(coversExactly(returned, kGreenIcon, kDockPatienceMs, "plank-item-returned.png"));
}

// An auto-hiding Plank slides its icons out of sight when the pointer leaves and back
// when it comes to the screen's edge, and the follower reports the slide: the artwork
// leaves the screen on it and comes back on it. Each frame is judged against the slide
// reported for it, not against the moment the dock drew its icons, so that a busy
// machine that draws either late fails nothing: the artwork keeps to its tile's path,
// moves one way, and is neither further along than the slide a frame after the frame's
// time nor far behind it. How closely the two keep together frame by frame is the
// benchmarks' to measure.
TEST_F(RealDockScreenshot, TheArtworkSlidesWithAnAutoHidingDock) {
  for (const int iconSize : {48, 64}) {
    SCOPED_TRACE(iconSize);
    const QString tag = QString::number(iconSize);
    const std::string green = colouredEntry("slide-green" + tag, kGreenIcon),
                      blue = colouredEntry("slide-blue" + tag, kBlueIcon), other = entry("slide-other" + tag);
    FrameRecorder recorder;
    // Over the third item, so that the coloured ones are not lit as hovered.
    const QPoint onDock(640 + iconSize + iconSize / 4, 799), away(640 + iconSize + iconSize / 4, 300);
    recorder.movePointer(onDock.x(), onDock.y());
    if (!startPlank({green, blue, other}, "bottom", "auto", "false", iconSize)) GTEST_SKIP() << "Plank did not start";
    const auto greenIcon = drawnIcon(kGreenIcon);
    ASSERT_TRUE(greenIcon && drawnIcon(kBlueIcon));
    overlay(green);
    ASSERT_TRUE(coversExactly(*greenIcon, kGreenIcon, kDockPatienceMs, "plank-slide-before.png"));

    const QRect strip(0, 800 - 2 * iconSize, 1280, 2 * iconSize);
    // The icon's square in the strip.
    const QRect tile = greenIcon->translated(-strip.topLeft());
    // Moves the pointer `to` where the dock slides `name` and judges each frame against
    // the slides the follower had reported by then: the overlay shows one of them.
    const auto slide = [&](QPoint to, bool hides, const char* name) {
      std::vector<std::pair<double, platform::DockSlide>> reported;
      const platform::Subscription reports = system.desktop.dockLayout().onPublish([&] {
        const std::shared_ptr<const platform::DockLayout> layout = system.desktop.dockLayout().current();
        if (layout && layout->slide && layout->slide->hides == hides) {
          reported.emplace_back(platform::mediaTime(), *layout->slide);
        }
      });
      recorder.start(strip);
      QTest::qWait(50);
      recorder.movePointer(to.x(), to.y());
      QTest::qWait(600);
      const std::vector<FrameRecorder::Frame> frames = recorder.stop();
      ASSERT_FALSE(reported.empty()) << "no slide reported for " << name;
      const double distance = reported.back().second.distance;
      EXPECT_GE(tile.y() + distance, strip.height()) << "the slide takes the artwork out of sight";
      // How far along the slide an offset from the tile's place is.
      const auto along = [&](double offset) { return hides ? offset : distance - offset; };
      int offPath = 0, backwards = 0, ahead = 0, behind = 0;
      std::optional<int> last;
      for (std::size_t i = 0; i < frames.size(); ++i) {
        const ColourSpread shown = spreadOf(frames[i].image);
        const double t = frames[i].time;
        // The overlay shows each position a little ahead, where the dock's next frame is;
        // late by half the slide is far more than a busy machine's lateness (two frames
        // were seen), and less than an artwork that does not slide at all.
        std::optional<double> most, least;
        for (const auto& [at, each] : reported) {
          if (at > t) break;
          most = std::max(most.value_or(0.0), along(each.offset(t + clock->frameInterval())));
          least = std::min(least.value_or(distance), along(each.offset(t - each.seconds / 2)));
        }
        if (shown.pixels == 0 || !most) continue;
        const int offset = shown.box.y() - tile.y();
        const QRect expected = tile.translated(0, offset) & QRect(QPoint(), strip.size());
        const bool wrong[] = {shown.box != expected || shown.pixels != expected.width() * expected.height(),
                              last && along(offset) < along(*last), along(offset) > *most, along(offset) < *least};
        offPath += wrong[0];
        backwards += wrong[1];
        ahead += wrong[2];
        behind += wrong[3];
        if (wrong[0] || wrong[1] || wrong[2] || wrong[3]) {
          std::printf("slide %s, frame %zu at %.0f ms: artwork %d pixels along, the slides between %.0f and %.0f\n",
                      name, i, frames[i].ms, static_cast<int>(along(offset)), *least, *most);
          frames[i].image.save(QStringLiteral(KD_REAL_DOCK_SHOTS "/plank-slide-%1-%2-%3.png").arg(tag, name).arg(i));
        }
        last = offset;
      }
      EXPECT_EQ(offPath, 0) << "frames of the slide " << name << " with the artwork off its tile's path";
      EXPECT_EQ(backwards, 0) << "frames of the slide " << name << " with the artwork going back";
      EXPECT_EQ(ahead, 0) << "frames of the slide " << name << " with the artwork ahead of the slide";
      EXPECT_EQ(behind, 0) << "frames of the slide " << name << " with the artwork left behind";
    };

    slide(away, true, "out");
    ASSERT_TRUE(QTest::qWaitFor([&] { return spreadOf(grab("plank-slide-hidden.png")).pixels == 0; }, kDockPatienceMs));
    slide(onDock, false, "in");
    EXPECT_TRUE(coversExactly(*greenIcon, kGreenIcon, kDockPatienceMs, "plank-slide-back.png"));
    TearDown();
    processes.clear();
  }
}

TEST_F(RealDockScreenshot, ArtworkOverATint2WindowButton) {
  if (testing::missingProgram({"tint2"})) GTEST_SKIP() << "tint2 is not installed";
  // The window of this program, which a desktop entry claims by its window class.
  QWidget window;
  window.setWindowTitle("Probe");
  window.resize(300, 200);
  window.show();
  // Where GIO finds installed applications: the desktop's own data folder.
  const std::string probe = (desktop->home() + "/data/applications/probe.desktop").toStdString();
  kd::testing::writeFile(probe, "[Desktop Entry]\nType=Application\nName=Probe\nExec=true\nStartupWMClass=" +
                                    QGuiApplication::applicationName().toUtf8() + "\n");
  QProcess* tint2 = desktop->launch("tint2", {});
  ASSERT_TRUE(tint2);
  processes.push_back(tint2);
  overlay(probe);
  // tint2 publishes the button's place on the window; the artwork covers that button's
  // square.
  std::optional<QRect> button;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (const auto layout = system.desktop.dockLayout().current()) {
          for (const platform::DockLayoutItem& item : layout->items) {
            if (item.frame) button = item.frame->toRect();
          }
        }
        return button.has_value();
      },
      kDockPatienceMs));
  const int side = std::min(button->width(), button->height());
  ColourSpread spread;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        spread = spreadOf(QGuiApplication::primaryScreen()->grabWindow(0).toImage());
        return spread.pixels > side * side / 2 && button->adjusted(-1, -1, 1, 1).contains(spread.box);
      },
      kDockPatienceMs));
  grab("tint2.png");
}

// Where the judged points lie: from the icon's centre, in icon widths.
enum class Seen { artwork, glow, desktop };
struct Probe {
  QPointF offset;
  Seen seen;
};

// Without a compositing manager the window is clipped to its artwork: the desktop and the
// dock show where the artwork is clear, and no pixel of the window turns black.
TEST_F(RealDockScreenshot, WithoutACompositingManagerTheArtworkHasItsOwnShape) {
  const struct {
    const char* name;
    double canvasScale;
    std::function<void(QPainter&, const QRectF&)> draw;
    std::vector<Probe> probes;
  } cases[] = {
      {"a round icon",
       1,
       [](QPainter& painter, const QRectF& canvas) {
         painter.setRenderHint(QPainter::Antialiasing);
         painter.setPen(Qt::NoPen);
         painter.setBrush(kSolid);
         painter.drawEllipse(canvas);
       },
       {{{0, 0}, Seen::artwork},
        {{0.3, 0.2}, Seen::artwork},
        {{-0.45, -0.45}, Seen::desktop},
        {{0.45, -0.45}, Seen::desktop},
        {{-0.45, 0.45}, Seen::desktop}}},
      {"an effect twice the tile's size",
       2,
       [](QPainter& painter, const QRectF& canvas) { drawGlowingTile(painter, canvas, kGlow, 0.42); },
       {{{0, 0}, Seen::artwork},
        {{-0.7, 0}, Seen::glow},
        {{0.7, 0}, Seen::glow},
        {{0, -0.7}, Seen::glow},
        {{-0.9, -0.9}, Seen::desktop},
        {{0.9, -0.9}, Seen::desktop}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto scene = uncompositedPlank(QStringLiteral("shaped-%1").arg(c.canvasScale));
    if (!scene) GTEST_SKIP() << "Plank is not installed or did not start";
    DrawnArtwork drawn(c.draw);
    overlay(scene->green, &drawn, c.canvasScale);

    const QPointF centre = QRectF(scene->icon).center();
    QImage shot;
    std::string wrong;
    const bool shown = QTest::qWaitFor(
        [&] {
          shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
          wrong.clear();
          for (const Probe& probe : c.probes) {
            const QPoint at = (centre + probe.offset * scene->icon.width()).toPoint();
            const QRgb pixel = shot.pixel(at);
            const bool right = probe.seen == Seen::artwork ? pixel == kSolid.rgb()
                               : probe.seen == Seen::glow  ? pixel == kGlow.rgb()
                                                           : pixel == scene->before.pixel(at);
            if (!right) wrong += " (" + std::to_string(at.x()) + ", " + std::to_string(at.y()) + ")";
          }
          return wrong.empty() && blackened(shot, scene->before) == 0;
        },
        kDockPatienceMs);
    shot.save(QStringLiteral(KD_REAL_DOCK_SHOTS "/plank-shaped-%1.png").arg(c.canvasScale));
    EXPECT_TRUE(shown) << "wrong colour at" << wrong << "; " << blackened(shot, scene->before)
                       << " pixels turned black";
    TearDown();
    processes.clear();
  }
}

// The artwork that covers its tile exactly with a compositing manager covers it exactly
// without one.
TEST_F(RealDockScreenshot, WithoutACompositingManagerTheArtworkCoversTheIconExactly) {
  const auto scene = uncompositedPlank("covering");
  if (!scene) GTEST_SKIP() << "Plank is not installed or did not start";
  overlay(scene->green);
  EXPECT_TRUE(coversExactly(scene->icon, kGreenIcon, kDockPatienceMs, "plank-cover-uncomposited.png"));
}

// A compositing manager that starts while the artwork shows takes its shape away, so that
// a translucent glow shows blended; once it stops, the glow goes again and no black
// shows. Each step is judged once the program has seen the manager come or go.
TEST_F(RealDockScreenshot, ACompositingManagerStartedAndStoppedWhileTheArtworkShows) {
  const auto scene = uncompositedPlank("composited");
  if (!scene) GTEST_SKIP() << "Plank is not installed or did not start";
  DrawnArtwork haloed(
      [](QPainter& painter, const QRectF& canvas) { drawGlowingTile(painter, canvas, QColor(255, 140, 0, 96), 0.42); });
  overlay(scene->green, &haloed, 2);

  const QPointF centre = QRectF(scene->icon).center();
  std::vector<QPoint> halo;
  for (const QPointF offset : {QPointF(-0.7, 0), QPointF(0.7, 0), QPointF(0, -0.7)}) {
    halo.push_back((centre + offset * scene->icon.width()).toPoint());
  }
  // Waits until the artwork covers the icon, the halo shows or not, and, without a
  // manager, no pixel of the window turned black.
  const auto looks = [&](bool haloShown, const char* name) {
    QImage shot;
    const bool ok = QTest::qWaitFor(
        [&] {
          shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
          if (spreadOf(shot).box != scene->icon) return false;
          for (const QPoint& at : halo) {
            if (glowing(shot.pixel(at)) != haloShown) return false;
          }
          return haloShown || blackened(shot, scene->before) == 0;
        },
        kDockPatienceMs);
    shot.save(QStringLiteral(KD_REAL_DOCK_SHOTS "/") + name);
    return ok;
  };
  EXPECT_TRUE(looks(false, "plank-glow-shaped.png")) << "without a compositing manager";

  ASSERT_TRUE(desktop->setComposited(true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return compositing.active(); }, kDockPatienceMs));
  EXPECT_TRUE(looks(true, "plank-glow-composited.png")) << "once a compositing manager started";

  desktop->setComposited(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !compositing.active(); }, kDockPatienceMs));
  EXPECT_TRUE(looks(false, "plank-glow-shaped-again.png")) << "once it stopped";
}

}  // namespace
}  // namespace kd::dock
