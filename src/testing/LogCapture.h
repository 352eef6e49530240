// Collects what the program logs while it lives, from any thread, each line as
// "<category>: <message>" so a test sees which category a line went to.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>
#include <utility>

namespace kd::testing {

class LogCapture {
 public:
  LogCapture() {
    std::lock_guard lock(mutex());
    lines().clear();
    previous_ = qInstallMessageHandler(&LogCapture::record);
  }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The lines logged since the last call.
  static QStringList take() {
    std::lock_guard lock(mutex());
    return std::exchange(lines(), {});
  }
  static bool contains(const QString& line) {
    std::lock_guard lock(mutex());
    return lines().contains(line);
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static QStringList& lines() {
    static QStringList l;
    return l;
  }
  static void record(QtMsgType, const QMessageLogContext& context, const QString& text) {
    std::lock_guard lock(mutex());
    lines().append(QString::fromUtf8(context.category ? context.category : "default") + ": " + text);
  }
  QtMessageHandler previous_;
};

}  // namespace kd::testing
