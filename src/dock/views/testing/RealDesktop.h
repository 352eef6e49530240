// A whole X11 desktop of a test program's own, for its run: a virtual X display (one of
// :520…:529 that is free), a session bus, openbox and xcompmgr (which a test may stop and
// start again), with a home folder of its own; and, per test, a real Plank or tint2
// started and ended there. The program's main starts it before the application object
// connects to the display.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace kd::dock::testing {

class RealDesktop {
 public:
  // The desktop of this run; null until start().
  static RealDesktop* current();
  // Starts the display, bus, window manager and compositor and points this process at
  // them; false, with `missing` saying why, when a program is not installed or would
  // not start.
  static bool start();
  static void stop();
  static const QString& missing();

  // Runs `program` to its end in the desktop's environment; its exit code, or -1.
  int run(const QString& program, const QStringList& arguments, int patienceMs = 10000);
  // Starts a program that runs until stop or the end of the desktop.
  QProcess* launch(const QString& program, const QStringList& arguments);
  // Stops the compositing manager, or starts it again; false when it would not start.
  bool setComposited(bool composited);
  const QProcessEnvironment& environment() const { return environment_; }
  QString home() const { return home_.path(); }

  ~RealDesktop();

 private:
  RealDesktop() = default;
  bool begin();
  QProcess* background(const QString& program, const QStringList& arguments);
  // Ends `process` with all it started.
  static void end(QProcess& process);

  QTemporaryDir home_;
  QProcessEnvironment environment_;
  std::vector<std::unique_ptr<QProcess>> processes_;
  QProcess* compositor_ = nullptr;
};

// Whether the named programs are all installed; the first missing one otherwise.
std::optional<QString> missingProgram(const QStringList& programs);

}  // namespace kd::dock::testing
