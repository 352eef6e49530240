// Kaleidrop's artwork over a real Plank and a real tint2 task bar, on an X desktop of the
// program's own (testing/RealDesktop.h) with openbox and xcompmgr: a solid colour over
// the tile and nowhere else, following a moved tile, letting a click through to the dock,
// and hiding with it. Skipped, with the reason, where a program is not installed.
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/DockBadge.h"
#include "dock/overlay/DockOverlayClock.h"
#include "dock/views/OverlayWindow.h"
#include "dock/views/QtScreens.h"
#include "dock/views/testing/RealDesktop.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/PrimaryScreenOrigin.h"
#include "platform/desktop/RealDockFollower.h"
#include "platform/desktop/StandInSystem.h"
#include "testing/TestFolder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace kd::dock {
namespace {

using testing::RealDesktop;

const QColor kSolid(250, 0, 200);
// Generous: only a failing test waits this long.
constexpr int kDockPatienceMs = 20000;
constexpr const char* kPlankSettings = "net.launchpad.plank.dock.settings:/net/launchpad/plank/docks/dock1/";

struct SolidArtwork final : PanelArtwork {
  void paint(QPainter& painter, const QRectF& rect) override { painter.fillRect(rect, kSolid); }
};

// Where the solid colour lies on screen, and how many pixels have it.
struct ColourSpread {
  QRect box;
  int pixels = 0;
};

ColourSpread spreadOf(const QImage& shot) {
  ColourSpread spread;
  const QImage image = shot.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (QColor(row[x]) != kSolid) continue;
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

class RealDockScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RealDesktop::current()) GTEST_SKIP() << RealDesktop::missing().toStdString();
    desktop = RealDesktop::current();
  }
  void TearDown() override {
    panel.reset();
    clock.reset();
    follower.reset();
    for (QProcess* process : processes) {
      process->terminate();
      process->waitForFinished(3000);
    }
  }

  // A desktop entry whose program leaves a mark when the dock starts it; its path.
  std::string entry(const QString& name, const QString& extra = {}) {
    const QString mark = QString::fromStdString(folder.file(name.toStdString() + ".started"));
    return folder.write(
        "applications/" + name.toStdString() + ".desktop",
        ("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=touch " + mark + "\nIcon=plank\n" + extra)
            .toUtf8());
  }
  bool launched(const QString& name) const {
    return QFile::exists(QString::fromStdString(folder.file(name.toStdString() + ".started")));
  }

  // Starts Plank with `launchers` pinned, on `position`, and waits until it places them.
  bool startPlank(const std::vector<std::string>& launchers, const char* position, const char* hideMode = "none",
                  const char* zoom = "false") {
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
                                                  {"icon-size", "48"},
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

  // Follows the real dock and shows the solid artwork over the application at `path`.
  void overlay(const std::string& path) {
    follower = std::make_unique<platform::RealDockFollower>(system.desktop, time, QDBusConnection::sessionBus(),
                                                            platform::RealDockFollower::Options{});
    system.desktop.setPointerSource(platform::pointerFromPrimaryScreen);
    clock = std::make_unique<DockOverlayClock>(
        OverlayServices{system.system.desktop, time, screens, alignment,
                        [](PanelArtwork& a) { return std::make_unique<OverlayWindow>(a); }});
    panel = std::make_unique<DockArtworkPanel>(*clock, path, artwork, PanelSurface::dock, 1, 0, [](bool) {});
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

  RealDesktop* desktop = nullptr;
  kd::testing::TestFolder folder;
  std::vector<QProcess*> processes;
  platform::StandInSystem system{folder.path()};
  platform::SystemClock time;
  UserDefaults defaults{folder.file("defaults.json")};
  DockBadgeAlignment alignment{defaults};
  QtScreens screens;
  SolidArtwork artwork;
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
        const auto state = system.desktop.state();
        for (const auto& app : state.applications) {
          if (app.application.bundleIdentifier != platform::kDockBundleIdentifier || !app.element) continue;
          for (const auto& tile : app.element->children.at(0).children) {
            if (const auto* frame = std::get_if<QRectF>(tile.find("AXFrame"))) button = frame->toRect();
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

}  // namespace
}  // namespace kd::dock
