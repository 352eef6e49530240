/*
 * Builds a private X11 session for the test process and takes it down again. start() first looks
 * for the needed programs, then begin() fills environment_ step by step while it starts the
 * display, the bus, the window manager and the compositor, so a child sees just what was set
 * before its start. Long-running children go through background(), which stores them in
 * processes_; the destructor ends them from last to first. When a start fails, the reason stays
 * readable through missing() while current() is null again.
 */
#include "dock/views/testing/RealDesktop.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace kd::dock::testing {
namespace {

// Holds the one desktop of the process. Resetting this pointer is what runs the destructor, and so
// what ends the children.
std::unique_ptr<RealDesktop>& instance() {
  static std::unique_ptr<RealDesktop> desktop;
  return desktop;
}

QString& missingText() {
  static QString text;
  return text;
}

// Waits, polling, until `ready` holds or `patienceMs` has passed; used before Qt's event
// loop exists.
template <class Ready>
bool waitFor(Ready ready, int patienceMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
  while (std::chrono::steady_clock::now() < until) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Asks once more after the deadline, so a condition that came true during the last 20 ms sleep
  // still counts, and a patience of 0 still gets one check.
  return ready();
}

}  // namespace

std::optional<QString> missingProgram(const QStringList& programs) {
  for (const QString& program : programs) {
    if (QStandardPaths::findExecutable(program).isEmpty()) return program;
  }
  return std::nullopt;
}

RealDesktop* RealDesktop::current() { return instance().get(); }
const QString& RealDesktop::missing() { return missingText(); }

bool RealDesktop::start() {
  if (const auto program = missingProgram({"Xvfb", "dbus-daemon", "openbox", "xcompmgr"})) {
    missingText() = *program + " is not installed";
    return false;
  }
  // The object is stored before begin() runs, so a failed begin() can be undone by a plain reset,
  // which ends the children started so far. The reason outlives it because missingText() is not
  // part of the object.
  instance().reset(new RealDesktop);
  if (!instance()->begin()) {
    instance().reset();
    return false;
  }
  return true;
}

void RealDesktop::stop() { instance().reset(); }

RealDesktop::~RealDesktop() {
  // Something of the desktop (seen at its end, not yet pinned down) signals the group it
  // was started from; the program outlives its desktop.
  const auto previous = ::signal(SIGTERM, SIG_IGN);
  // The last started ends first: the dock before the bus and the display.
  for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) end(**it);
  processes_.clear();
  ::signal(SIGTERM, previous);
}

// A negative pid addresses a process group, which works because background() made the child the
// leader of its own group. A process that is not running has pid 0 and is skipped: kill with 0
// would signal the test program's own group.
void RealDesktop::end(QProcess& process) {
  // The whole group, so that what the bus started for the dock ends too.
  if (const qint64 pid = process.processId(); pid > 0) ::kill(static_cast<pid_t>(-pid), SIGTERM);
  // Also false for a process that had already finished; kill() and the second wait then return at
  // once.
  if (!process.waitForFinished(3000)) {
    process.kill();
    process.waitForFinished(3000);
  }
}

bool RealDesktop::setComposited(bool composited) {
  if (composited == (compositor_ != nullptr)) return true;
  if (composited) {
    compositor_ = background("xcompmgr", {});
    return compositor_ != nullptr;
  }
  end(*compositor_);
  // Erasing destroys the QProcess that compositor_ points to, so the pointer is compared first and
  // cleared right after.
  std::erase_if(processes_, [this](const auto& process) { return process.get() == compositor_; });
  compositor_ = nullptr;
  return true;
}

// Returns a pointer that processes_ owns, or null when the program did not start, in which case
// nothing is recorded. The pointer stays valid as the vector grows, because the vector moves the
// unique_ptrs and not the processes.
QProcess* RealDesktop::background(const QString& program, const QStringList& arguments) {
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(environment_);
  // A group of its own: a helper the bus starts (Plank's bamfdaemon) ends its whole
  // group when it stops, which must not be the test program's.
  process->setChildProcessModifier([] { setpgid(0, 0); });
  // Errors appear in the test program's own output, while standard output stays readable here;
  // begin() needs it for the bus address.
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->start(program, arguments);
  if (!process->waitForStarted(5000)) return nullptr;
  processes_.push_back(std::move(process));
  return processes_.back().get();
}

QProcess* RealDesktop::launch(const QString& program, const QStringList& arguments) {
  return background(program, arguments);
}

// The process is local and not kept in processes_. A timeout, a failed start and a crash give -1,
// which no normal exit code on Unix can equal.
int RealDesktop::run(const QString& program, const QStringList& arguments, int patienceMs) {
  QProcess process;
  process.setProcessEnvironment(environment_);
  process.setChildProcessModifier([] { setpgid(0, 0); });
  process.start(program, arguments);
  if (!process.waitForFinished(patienceMs)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool RealDesktop::begin() {
  environment_ = QProcessEnvironment::systemEnvironment();
  const QString home = home_.path();
  QDir(home).mkpath("config");
  QDir(home).mkpath("data");
  QDir(home).mkpath("cache");
  QDir(home).mkpath("runtime");
  // The XDG base directory rules want the runtime folder open to its owner alone.
  QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  environment_.insert("HOME", home);
  environment_.insert("XDG_CONFIG_HOME", home + "/config");
  environment_.insert("XDG_DATA_HOME", home + "/data");
  environment_.insert("XDG_CACHE_HOME", home + "/cache");
  environment_.insert("XDG_RUNTIME_DIR", home + "/runtime");
  // Toolkits that prefer Wayland would otherwise connect to the session the tests were started
  // from.
  environment_.remove("WAYLAND_DISPLAY");

  // The first display of the range that no server holds.
  QString display;
  // If /tmp/.X520-lock exists, for example, 520 is passed over and 521 is tried, giving ":521". A
  // number whose socket does not appear within ten seconds is given up for the next.
  for (int n = 520; n <= 529 && display.isEmpty(); ++n) {
    if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
    QProcess* server =
        background("Xvfb", {QStringLiteral(":%1").arg(n), "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    if (!server) continue;
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
    if (waitFor([&] { return QFile::exists(socket) || server->state() == QProcess::NotRunning; }, 10000) &&
        server->state() == QProcess::Running) {
      display = QStringLiteral(":%1").arg(n);
    }
  }
  if (display.isEmpty()) {
    missingText() = "no free X display in :520…:529";
    return false;
  }
  // Set before the bus starts, so that services the bus launches inherit the display too.
  environment_.insert("DISPLAY", display);

  // Without forking, the daemon stays the child that end() can reach. Its first line of output is
  // the address, and the trim below removes the line break.
  QProcess* bus = background("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  if (!bus || !bus->waitForReadyRead(5000)) {
    missingText() = "the session bus did not start";
    return false;
  }
  environment_.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(bus->readLine().trimmed()));
  if (!background("openbox", {}) || !setComposited(true)) {
    missingText() = "openbox or xcompmgr did not start";
    return false;
  }
  // Done last, so a failed begin() leaves this process's own environment as it was. QApplication
  // reads these values when it is created, hence start() has to come before it.
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "DISPLAY",
                           "DBUS_SESSION_BUS_ADDRESS"}) {
    qputenv(name, environment_.value(name).toUtf8());
  }
  qunsetenv("WAYLAND_DISPLAY");
  qputenv("QT_QPA_PLATFORM", "xcb");
  return true;
}

}  // namespace kd::dock::testing
