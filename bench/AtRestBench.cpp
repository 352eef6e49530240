// What the program costs while nothing changes: the release program under an X server of
// its own with a window manager and a compositing manager, ten configured apps on the
// stand-in Dock, each finished as a user finishes them (a moving finish on Automatic
// motion, a decoration, an emblem and a badge effect; three of them with a count on their
// tile), the pointer far from the Dock. How long the first window and the artwork on the
// Dock take after the start is read from the X server. After it settles, the program's
// and the X server's share of a core, the program's resident memory and its overlay
// windows are read from /proc and the X server over 20 s; then once more with the editor
// open and idle. Then a second program runs as the first, with the editor closed, but on
// battery: in a mount namespace of its own whose power-supply class holds a battery and an
// offline mains supply, where Automatic finishes stand still. Then a third program is used
// as a user uses it (useEditor; the share card's wait is read there), its editor closed,
// and read again after 20 s of rest. Last, for comparison, the earlier configuration (five
// finishes, two sets of decorations, three plain icons) at rest. Skipped, with a line
// saying why, where a tool is missing.
#include "artwork/compositor/PngData.h"
#include "json/JsonFile.h"
#include "records/LocalApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kd {
namespace {

constexpr int kApps = 10;
constexpr int kSettleSeconds = 15;
constexpr int kMeasureSeconds = 20;
constexpr int kTile = 64;
// The tiles that show a count, so that their badge effects play.
constexpr int kBadgedApps = 3;
// How long the session leaves the share card open, and how much taller than its progress
// the window is once the card stands in it.
constexpr int kShareSeconds = 30;
constexpr int kCardGrowth = 100;

// How the apps are dressed.
enum class Dressing { everyApp, fiveFinishes };

// A plain coloured icon with a mark, so the finishes have something to work on.
QByteArray iconPng(int index) {
  QImage image(256, 256, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor::fromHsv(index * 36 % 360, 180, 220));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(16, 16, 224, 224), 48, 48);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(88, 88, 80, 80));
  painter.end();
  return pngData(image);
}

std::string bundlePath(const QString& folder, int index) {
  return (folder + QStringLiteral("/App%1.app").arg(index)).toStdString();
}

// A small round mark for the emblems.
QByteArray emblemPng() {
  QImage image(96, 96, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(240, 200, 40));
  painter.setPen(QPen(Qt::white, 6));
  painter.drawEllipse(QRectF(8, 8, 80, 80));
  painter.end();
  return pngData(image);
}

// Every app: a finish on Automatic motion, string lights (odd places) or eyes, an emblem
// and a badge effect. The earlier configuration: five finishes, two sets of moving decorations, three
// plain icons.
std::vector<LocalApp> appList(const QString& folder, Dressing dressing) {
  const std::array<ShaderEffect, kApps> effects{
      ShaderEffect::glass, ShaderEffect::chrome, ShaderEffect::crt,    ShaderEffect::brushedMetal, ShaderEffect::fire,
      ShaderEffect::foil,  ShaderEffect::gold,   ShaderEffect::marble, ShaderEffect::neon,         ShaderEffect::snow};
  const std::array<BadgeEffect, kApps> badgeEffects{
      BadgeEffect::fire, BadgeEffect::sun,   BadgeEffect::smoke,  BadgeEffect::drip,  BadgeEffect::glow,
      BadgeEffect::wax,  BadgeEffect::pulse, BadgeEffect::ripple, BadgeEffect::glint, BadgeEffect::fire};
  const QByteArray emblem = emblemPng();
  std::vector<LocalApp> apps(kApps);
  for (int i = 0; i < kApps; ++i) {
    LocalApp& app = apps[static_cast<std::size_t>(i)];
    const auto at = static_cast<std::size_t>(i);
    app.id = QUuid::createUuidV5(QUuid(), QStringLiteral("at rest %1").arg(i));
    app.url = QUrl::fromLocalFile(QString::fromStdString(bundlePath(folder, i)) + "/");
    app.bundleID = "com.example.rest" + std::to_string(i);
    app.original = iconPng(i);
    const bool finished = dressing == Dressing::everyApp || i < 5;
    const bool decorated = dressing == Dressing::everyApp || i == 5 || i == 6;
    if (finished) app.style.iconShader = IconShader{.effect = effects[at], .motion = ShaderMotion::automatic};
    if (decorated) {
      DressUp decorations;
      (i % 2 == 1 ? decorations.lights : decorations.eyes) = true;
      app.style.dressUp = decorations;
    }
    if (dressing == Dressing::everyApp) {
      app.style.emblem = emblem;
      app.badgeOptions = BadgeOptions{.effect = badgeEffects[at]};
    } else if (!finished && !decorated) {
      app.style.hue = 40.0 * i;
    }
  }
  return apps;
}

// The stand-in desktop: a trusted bottom Dock of ten tiles (the first `badged` with a
// count) and the program's own, the pointer in the middle of the screen.
std::string desktopJson(const QString& folder, int badged) {
  std::string tiles;
  for (int i = 0; i < kApps; ++i) {
    if (i < badged)
      tiles += R"({"AXStatusLabel": "3", )";
    else
      tiles += "{";
    tiles += R"("AXRole": "AXDockItem", "AXSubrole": "AXApplicationDockItem", "AXTitle": "App )" + std::to_string(i) +
             R"(", "AXURL": ")" +
             QUrl::fromLocalFile(QString::fromStdString(bundlePath(folder, i)) + "/").toString().toStdString() +
             R"(", "AXFrame": [[)" + std::to_string(300 + i * (kTile + 6)) + ", 924], [" + std::to_string(kTile) +
             ", " + std::to_string(kTile) + "]]},";
  }
  tiles += R"({"AXRole": "AXDockItem", "AXSubrole": "AXApplicationDockItem", "AXTitle": "Kaleidrop", "AXFrame": [[)" +
           std::to_string(300 + kApps * (kTile + 6)) + ", 924], [64, 64]]}";
  return R"({"trusted": true, "pointer": [800, 400], "applications": [
    {"pid": 100, "bundleIdentifier": "com.apple.dock", "localizedName": "Dock", "activationPolicy": "accessory",
     "element": {"AXRole": "AXApplication", "AXTitle": "Dock", "AXChildren": [
       {"AXRole": "AXList", "AXOrientation": "AXHorizontalOrientation", "AXFrame": [[290, 916], [1020, 80]],
        "AXChildren": [)" +
         tiles + R"(]}]}}],
  "windows": [{"number": 7, "ownerPID": 100, "layer": 20, "bounds": [[290, 916], [1020, 80]], "name": "Dock"}]})";
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// User and system time of `pid` so far, in seconds.
double cpuSeconds(qint64 pid) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = file.readAll();
  // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The figure `field` ("VmRSS:" now, "VmHWM:" at most) of /proc/<pid>/status, in MB.
double statusMegabytes(qint64 pid, const QByteArray& field) {
  QFile file(QStringLiteral("/proc/%1/status").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').front().toDouble() / 1024;
  }
  return 0;
}

// Where the resident memory is, from /proc/<pid>/smaps: the main heap, anonymous mappings
// (the other threads' heaps, large blocks, stacks), the OpenGL driver, other files mapped
// (libraries, fonts), and the number of threads.
std::string residentBreakdown(qint64 pid) {
  QFile file(QStringLiteral("/proc/%1/smaps").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return {};
  double heap = 0, anonymous = 0, driver = 0, files = 0;
  QByteArray mapping;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.isEmpty()) continue;
    if (!line.front() || !std::isupper(static_cast<unsigned char>(line.front()))) {
      // "<from>-<to> <perms> <offset> <dev> <inode>   <path>"
      const QList<QByteArray> fields = line.simplified().split(' ');
      mapping = fields.size() > 5 ? fields[5] : QByteArray();
      continue;
    }
    if (!line.startsWith("Rss:")) continue;
    const double megabytes = line.mid(4).trimmed().split(' ').front().toDouble() / 1024;
    if (mapping == "[heap]") {
      heap += megabytes;
    } else if (mapping.isEmpty() || mapping.startsWith("[anon")) {
      anonymous += megabytes;
    } else if (mapping.contains("_dri.so") || mapping.contains("libLLVM") || mapping.contains("libGLX_mesa") ||
               mapping.contains("libgallium")) {
      driver += megabytes;
    } else if (mapping.startsWith('/')) {
      files += megabytes;
    }
  }
  const int threads = static_cast<int>(
      QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
  char text[200];
  std::snprintf(
      text, sizeof text,
      "  resident: main heap %.0f MB, anonymous %.0f MB, OpenGL driver %.0f MB, other files %.0f MB; %d threads\n",
      heap, anonymous, driver, files, threads);
  return text;
}

QByteArray run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  process.waitForFinished(10000);
  return process.readAllStandardOutput();
}

// The program's overlay panels: its shown windows that bypass the window manager.
int overlayWindows(const QProcessEnvironment& environment) {
  int count = 0;
  const QByteArray ids =
      run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "kaleidrop"}, environment);
  for (const QByteArray& id : ids.split('\n')) {
    if (id.trimmed().isEmpty()) continue;
    const QByteArray info = run(QStringLiteral("xwininfo"), {"-id", QString::fromLatin1(id.trimmed())}, environment);
    if (info.contains("Override Redirect State: yes") && info.contains("Map State: IsViewable")) ++count;
  }
  return count;
}

// Closes the program's managed windows but the stand-in Dock, as the user closes the
// editor the program opens at launch.
void closeEditor(qint64 pid, const QProcessEnvironment& environment) {
  // "<id> <desktop> <pid> <host> <title>" per managed window.
  for (const QByteArray& line : run(QStringLiteral("wmctrl"), {"-l", "-p"}, environment).split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 4 || fields[2].toLongLong() != pid || (fields.size() == 5 && fields[4] == "Dock")) continue;
    run(QStringLiteral("wmctrl"), {"-i", "-c", QString::fromLatin1(fields[0])}, environment);
  }
}

// The newest of `pid`'s managed windows titled `title` when `newest`, else the oldest; empty
// when it has none.
QString windowOf(qint64 pid, const QByteArray& title, bool newest, const QProcessEnvironment& environment) {
  QString found;
  // "<id> <desktop> <pid> <host> <title>" per managed window, oldest first.
  for (const QByteArray& line : run(QStringLiteral("wmctrl"), {"-l", "-p"}, environment).split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 5 || fields[2].toLongLong() != pid || fields.mid(4).join(' ') != title) continue;
    found = QString::fromLatin1(fields[0]);
    if (!newest) break;
  }
  return found;
}

// The seconds from `clock`'s start until `ready` holds, asked every 20 ms; none when it
// does not within `limitSeconds` of the start.
std::optional<double> secondsUntil(const QElapsedTimer& clock, int limitSeconds, const std::function<bool()>& ready) {
  while (clock.elapsed() < limitSeconds * 1000) {
    if (ready()) return static_cast<double>(clock.elapsed()) / 1000;
    QThread::msleep(20);
  }
  return std::nullopt;
}

// The height of the window `id` in pixels; 0 when it is not known.
int windowHeight(const QString& id, const QProcessEnvironment& environment) {
  // "Window <id>\n  Position: x,y (screen: 0)\n  Geometry: <width>x<height>"
  const QByteArray text = run(QStringLiteral("xdotool"), {"getwindowgeometry", id}, environment);
  const qsizetype at = text.indexOf("Geometry: ");
  if (at < 0) return 0;
  const QList<QByteArray> size = text.mid(at + 10).split('\n').front().trimmed().split('x');
  return size.size() == 2 ? size[1].toInt() : 0;
}

// A user's session in the editor the program opens at launch, driven through the X server:
// the share card opened (its wait printed) and closed, each app selected in turn, the look
// of the seventh saved and applied to the last five apps, the share card opened and closed
// again, the selected icon exported to `exported`. The places are those of the controls in the editor and the looks
// sheet, from their windows' corners.
void useEditor(qint64 pid, const QString& exported, const QProcessEnvironment& environment) {
  const auto click = [&](const QString& window, int x, int y, int pauseSeconds) {
    run(QStringLiteral("xdotool"),
        {"mousemove", "--window", window, QString::number(x), QString::number(y), "click", "1"}, environment);
    QThread::sleep(pauseSeconds);
  };
  const auto keys = [&](const QStringList& command, int pauseSeconds) {
    run(QStringLiteral("xdotool"), command, environment);
    QThread::sleep(pauseSeconds);
  };
  const QString editor = windowOf(pid, "Kaleidrop", false, environment);
  constexpr int kSidebarRow = 150, kSidebarRowHeight = 50;
  constexpr int kLookRow = 225, kLookRowHeight = 36, kLookColumnWidth = 170;
  // "Later" on the card of the app icons the configured apps earned, over the inspector.
  click(editor, 891, 604, 1);
  // The share card's wait first, on the fresh program: "File", "Share Icon Card…"; its
  // window shows its progress at once and grows when the card stands in it.
  click(editor, 90, 8, 1);
  QElapsedTimer clicked;
  click(editor, 157, 51, 0);
  clicked.start();
  QString card;
  int preparing = 0;
  const std::optional<double> shown = secondsUntil(clicked, kShareSeconds, [&] {
    if (card.isEmpty()) card = windowOf(pid, "Share Icon Card", true, environment);
    if (card.isEmpty()) return false;
    const int height = windowHeight(card, environment);
    if (preparing == 0) preparing = height;
    return height > preparing + kCardGrowth;
  });
  if (shown) {
    std::printf("share card: shown %.2f s after the click\n", *shown);
  } else {
    std::printf("share card: not shown within %d s of the click\n", kShareSeconds);
  }
  std::fflush(stdout);
  QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, kShareSeconds * 1000 - clicked.elapsed())));
  run(QStringLiteral("wmctrl"), {"-c", "Share Icon Card"}, environment);
  QThread::sleep(2);
  for (int row = 0; row < kApps; ++row) click(editor, 81, kSidebarRow + kSidebarRowHeight * row, 2);
  click(editor, 81, kSidebarRow + kSidebarRowHeight * 6, 2);
  click(editor, 904, 193, 3);  // "Save Look…"
  keys({"type", "Eyes"}, 0);
  keys({"key", "Return"}, 4);  // "Save & Preview…"
  const QString sheet = windowOf(pid, "Kaleidrop", true, environment);
  click(sheet, 395, 179, 1);  // "Later" on the card of the icon the first look unlocked
  // The last five apps, three to a row of the sheet's grid: as a user applies a look to
  // several apps.
  for (int app = kApps / 2; app < kApps; ++app) {
    click(sheet, 50 + kLookColumnWidth * (app % 3), kLookRow + kLookRowHeight * (app / 3), 3);
  }
  keys({"key", "Return"}, 6);  // "Apply to … Apps"
  keys({"key", "Escape"}, 1);
  click(editor, 90, 8, 1);     // "File"
  click(editor, 157, 51, 10);  // "Share Icon Card…"
  run(QStringLiteral("wmctrl"), {"-c", "Share Icon Card"}, environment);
  QThread::sleep(2);
  click(editor, 901, 647, 3);  // "Export PNG…"
  keys({"key", "ctrl+a"}, 0);
  keys({"type", exported}, 0);
  keys({"key", "Return"}, 3);
}

void measure(const char* label, qint64 program, qint64 server, const QProcessEnvironment& environment) {
  const double programBefore = cpuSeconds(program), serverBefore = cpuSeconds(server);
  QThread::sleep(kMeasureSeconds);
  const double programShare = (cpuSeconds(program) - programBefore) / kMeasureSeconds * 100;
  const double serverShare = (cpuSeconds(server) - serverBefore) / kMeasureSeconds * 100;
  std::printf("%s: %.2f%% of a core, X server %.2f%%, %.0f MB resident, %d overlay windows\n", label, programShare,
              serverShare, statusMegabytes(program, "VmRSS:"), overlayWindows(environment));
  std::fputs(residentBreakdown(program).c_str(), stdout);
  std::fflush(stdout);
}

// The program started through dbus-run-session, beside a bus of its own, and run through
// `wrapper` (a command line that ends by running its last argument) when there is one;
// ended with SIGTERM as the launch goes.
struct Launch {
  Launch(const QString& program, const QStringList& wrapper, const QProcessEnvironment& environment) {
    QElapsedTimer started;
    started.start();
    session.setProcessEnvironment(environment);
    session.start(QStringLiteral("dbus-run-session"), QStringList{"--"} + wrapper + QStringList{program});
    session.waitForStarted();
    // The program is the child of dbus-run-session beside its bus; a wrapper ends by
    // running it in the wrapper's own process.
    secondsUntil(started, kSettleSeconds, [&] {
      const QByteArray child =
          run(QStringLiteral("pgrep"), {"-x", "-P", QString::number(session.processId()), "kaleidrop"}, environment);
      pid = child.split('\n').front().trimmed().toLongLong();
      return pid > 0;
    });
    if (pid > 0) {
      firstWindow = secondsUntil(started, kSettleSeconds,
                                 [&] { return !windowOf(pid, "Kaleidrop", false, environment).isEmpty(); });
      dockArtwork = secondsUntil(started, kSettleSeconds, [&] { return overlayWindows(environment) >= kApps; });
    }
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, kSettleSeconds * 1000 - started.elapsed())));
  }
  ~Launch() {
    if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
    session.waitForFinished(20000);
  }
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  // "<label>: first window 0.80 s, artwork on the Dock 1.20 s after the start".
  void printStartup(const char* label) const {
    const auto seconds = [](const std::optional<double>& at) {
      char text[40];
      if (at) {
        std::snprintf(text, sizeof text, "%.2f s", *at);
      } else {
        std::snprintf(text, sizeof text, "not within %d s", kSettleSeconds);
      }
      return std::string(text);
    };
    std::printf("%s: first window %s, artwork on the Dock %s after the start\n", label, seconds(firstWindow).c_str(),
                seconds(dockArtwork).c_str());
    std::fflush(stdout);
  }

  QProcess session;
  qint64 pid = 0;
  // Seconds from the start until the first managed window and every tile's overlay showed.
  std::optional<double> firstWindow;
  std::optional<double> dockArtwork;
};

// The program of `launch` at rest once its editor is closed, measured as `label`.
void measureEditorClosed(const Launch& launch, const char* label, qint64 server,
                         const QProcessEnvironment& environment) {
  if (launch.pid <= 0) {
    std::printf("%s: skipped, the program did not start\n", label);
    return;
  }
  closeEditor(launch.pid, environment);
  QThread::sleep(kSettleSeconds);
  measure(label, launch.pid, server, environment);
}

// The editor open and idle on the first app, clicked in its sidebar once the card of the
// earned app icons is put off: first with every finish and decoration moving only while
// pointed at and no badge effect (which the stage's sample badge plays), so nothing on
// screen moves; then with the first app's finish on Always Animate. `appsFile` holds the
// list of `apps` again afterwards.
void measureOpenEditor(const QString& program, const QString& appsFile, const std::vector<LocalApp>& apps,
                       qint64 server, const QProcessEnvironment& environment) {
  std::vector<LocalApp> resting = apps;
  for (LocalApp& app : resting) {
    if (app.style.iconShader) app.style.iconShader->motion = ShaderMotion::interaction;
    if (app.style.dressUp) app.style.dressUp->motion = ShaderMotion::interaction;
    app.badgeOptions.reset();
  }
  std::vector<LocalApp> moving = resting;
  if (moving.front().style.iconShader) moving.front().style.iconShader->motion = ShaderMotion::always;
  const std::pair<const char*, const std::vector<LocalApp>*> runs[] = {
      {"at rest with the editor open, nothing moving", &resting},
      {"at rest with the editor open, with a moving finish", &moving},
  };
  for (const auto& [label, list] : runs) {
    writeJsonFile(appsFile.toStdString(), *list);
    Launch launch(program, {}, environment);
    if (launch.pid <= 0) {
      std::printf("%s: skipped, the program did not start\n", label);
      continue;
    }
    const QString editor = windowOf(launch.pid, "Kaleidrop", false, environment);
    for (const QPoint& at : {QPoint(891, 604), QPoint(81, 150)}) {  // "Later", the first app's row
      run(QStringLiteral("xdotool"),
          {"mousemove", "--window", editor, QString::number(at.x()), QString::number(at.y()), "click", "1"},
          environment);
      QThread::sleep(1);
    }
    // The pointer far from the card and the Dock, as a user reading the inspector leaves it.
    run(QStringLiteral("xdotool"), {"mousemove", "800", "400"}, environment);
    QThread::sleep(kSettleSeconds);
    measure(label, launch.pid, server, environment);
  }
  writeJsonFile(appsFile.toStdString(), apps);
}

// Runs the last argument in a mount namespace of its own where `supplies` stands for the
// kernel's power-supply class; the program then replaces the shell, keeping its process.
QStringList batteryWrapper(const QString& supplies) {
  QStringList wrapper{"unshare", "--mount"};
  if (::geteuid() != 0) wrapper << "--map-root-user";
  return wrapper << "sh"
                 << "-c"
                 << "mount --bind \"$0\" /sys/class/power_supply && exec \"$1\"" << supplies;
}

// The first of `tools` that is not installed; empty when all are.
QString missingTool(std::initializer_list<const char*> tools) {
  for (const char* tool : tools) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return QString::fromLatin1(tool);
  }
  return {};
}

// Why no program can run on a stand-in battery here; empty when one can.
QString onBatteryRefusal() {
  if (const QString tool = missingTool({"unshare", "mount"}); !tool.isEmpty()) return tool + " is not installed";
  if (!QFileInfo(QStringLiteral("/sys/class/power_supply")).isDir()) return "there is no power-supply class";
  QTemporaryDir empty;
  QStringList command = batteryWrapper(empty.path()) << "true";
  QProcess probe;
  probe.start(command.takeFirst(), command);
  if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
    return "no mount namespace may be made here";
  }
  return {};
}

int atRest() {
  const QString program = QCoreApplication::applicationDirPath() + "/../bin/kaleidrop";
  if (const QString tool =
          missingTool({"Xvfb", "openbox", "xcompmgr", "xdotool", "xwininfo", "wmctrl", "dbus-run-session"});
      !tool.isEmpty()) {
    std::printf("at rest: skipped, %s is not installed\n", qPrintable(tool));
    return 0;
  }
  if (!QFileInfo(program).isExecutable()) {
    std::printf("at rest: skipped, no program at %s\n", qPrintable(program));
    return 0;
  }
  QTemporaryDir root;
  const QString runtime = root.filePath("runtime");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString applications = root.filePath("Applications");
  for (int i = 0; i < kApps; ++i) {
    writeFile(QString::fromStdString(bundlePath(applications, i)) + "/Contents/Info.plist",
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                         "<key>CFBundleExecutable</key><string>App</string>"
                         "<key>CFBundleIdentifier</key><string>com.example.rest") +
                  QByteArray::number(i) + "</string></dict></plist>");
  }
  QDir().mkpath(root.filePath("data/Metrigon"));
  const auto dress = [&](Dressing dressing) {
    writeJsonFile(root.filePath("data/Metrigon/local-apps.json").toStdString(), appList(applications, dressing));
    writeFile(runtime + "/kaleidrop-system/desktop.json",
              QByteArray::fromStdString(desktopJson(applications, dressing == Dressing::everyApp ? kBadgedApps : 0)));
  };
  dress(Dressing::everyApp);

  // The X server picks a free display and names it; KD_BENCH_DISPLAY sets one instead.
  QProcess server;
  const QString chosen = qEnvironmentVariable("KD_BENCH_DISPLAY");
  QStringList serverArguments{"-screen", "0", "1600x1000x24", "-nolisten", "tcp"};
  if (chosen.isEmpty()) {
    serverArguments << "-displayfd"
                    << "1";
  } else {
    serverArguments.prepend(chosen);
  }
  server.start(QStringLiteral("Xvfb"), serverArguments);
  QString display = chosen;
  if (display.isEmpty()) {
    if (!server.waitForReadyRead(10000)) {
      std::printf("at rest: skipped, the X server did not start\n");
      return 0;
    }
    display = ":" + QString::fromLatin1(server.readLine().trimmed());
  } else {
    QThread::sleep(1);
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", display);
  environment.insert("XDG_RUNTIME_DIR", runtime);
  environment.insert("XDG_DATA_HOME", root.filePath("data"));
  environment.insert("XDG_CONFIG_HOME", root.filePath("config"));
  environment.insert("XDG_CACHE_HOME", root.filePath("cache"));
  environment.insert("HOME", root.filePath("home"));
  environment.remove("QT_QPA_PLATFORM");
  environment.remove("DBUS_SESSION_BUS_ADDRESS");
  QProcess windowManager, compositor;
  for (QProcess* process : {&windowManager, &compositor}) process->setProcessEnvironment(environment);
  windowManager.start(QStringLiteral("openbox"), {});
  compositor.start(QStringLiteral("xcompmgr"), {});
  QThread::sleep(1);

  {
    Launch launch(program, {}, environment);
    if (launch.pid > 0) {
      launch.printStartup("start-up");
      closeEditor(launch.pid, environment);
      QThread::sleep(kSettleSeconds);
      measure("at rest", launch.pid, server.processId(), environment);
      // A second launch brings the first one's editor forward and leaves.
      QProcess second;
      second.setProcessEnvironment(environment);
      second.start(program, {});
      second.waitForFinished(20000);
      QThread::sleep(kSettleSeconds);
      measure("at rest with the editor open", launch.pid, server.processId(), environment);
    } else {
      std::printf("at rest: skipped, the program did not start\n");
    }
  }

  measureOpenEditor(program, root.filePath("data/Metrigon/local-apps.json"), appList(applications, Dressing::everyApp),
                    server.processId(), environment);

  if (const QString refusal = onBatteryRefusal(); !refusal.isEmpty()) {
    std::printf("at rest on battery: skipped, %s\n", qPrintable(refusal));
  } else {
    const QString supplies = root.filePath("power_supply");
    writeFile(supplies + "/AC/type", "Mains\n");
    writeFile(supplies + "/AC/online", "0\n");
    writeFile(supplies + "/BAT0/type", "Battery\n");
    measureEditorClosed(Launch(program, batteryWrapper(supplies), environment), "at rest on battery",
                        server.processId(), environment);
  }

  {
    dress(Dressing::fiveFinishes);
    const Launch launch(program, {}, environment);
    if (launch.pid > 0) launch.printStartup("start-up with five finishes");
    measureEditorClosed(launch, "at rest with five finishes", server.processId(), environment);
    dress(Dressing::everyApp);
  }

  {
    // Last, as the session saves a look and applies it to several apps. A look applies only
    // to installed apps, which the launches above ran without: a bundle is an app once its
    // executable is there.
    for (int i = 0; i < kApps; ++i) {
      writeFile(QString::fromStdString(bundlePath(applications, i)) + "/Contents/MacOS/App", {});
    }
    Launch launch(program, {}, environment);
    if (launch.pid > 0) {
      const QString exported = root.filePath("exported.png");
      useEditor(launch.pid, exported, environment);
      closeEditor(launch.pid, environment);
      QThread::sleep(kMeasureSeconds);
      measure("at rest after use", launch.pid, server.processId(), environment);
      std::printf("  peak %.0f MB resident during use; the export %s\n", statusMegabytes(launch.pid, "VmHWM:"),
                  QFileInfo::exists(exported) ? "was written" : "was not written");
      std::fflush(stdout);
    } else {
      std::printf("at rest after use: skipped, the program did not start\n");
    }
  }

  for (QProcess* process : {&compositor, &windowManager, &server}) {
    process->terminate();
    process->waitForFinished(5000);
  }
  return 0;
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  return kd::atRest();
}
