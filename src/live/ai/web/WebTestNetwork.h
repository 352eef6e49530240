// The network of the web tests: one loopback https server that every https host reaches
// through a loopback proxy, set up before the web engine starts.
#pragma once

#include "live/ai/web/TunnelProxy.h"
#include "testing/LoopbackServer.h"

#include <QDateTime>
#include <QString>
#include <QWebEnginePage>

namespace kd::testing {

// The program's one server, made with the proxy on first use; null when the machine
// cannot make the test certificate.
LoopbackServer* webServer();

// A page of visible lines, one block each.
QByteArray linesPage(const QStringList& lines);

// Fixes the clock of the page's script world at `now`.
void fixScriptClock(QWebEnginePage& page, const QDateTime& now);

// Waits for the page's next load and tells whether it succeeded.
bool loaded(QWebEnginePage& page, const QUrl& url);

// The value of `script` in the page's script world.
QVariant evaluate(QWebEnginePage& page, const QString& script);

}  // namespace kd::testing
