/*
 * Gives the web tests a network that stays on this machine, and helpers that make the engine's
 * asynchronous calls read like plain ones. A server and a proxy are made once and shared by the
 * whole program, while each DashboardTest counts only its own requests. The loading and script
 * helpers run the event loop until the engine answers or 20 seconds pass.
 */
#include "live/ai/web/WebTestNetwork.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineScript>

#include <algorithm>
#include <memory>

namespace kd::testing {

LoopbackServer* webServer() {
  // Runs once, on the first call, which must come before the engine starts, since the engine reads
  // these variables then. A failure is kept too: later calls get null again without another try.
  static const auto server = [] {
    // The engine's sandbox refuses to run as root, and the engine keeps its own trust
    // store, which the test certificate is not in; both only for this program.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--ignore-certificate-errors");
    auto made = std::make_unique<LoopbackServer>();
    if (!made->listening()) return std::unique_ptr<LoopbackServer>();
    const QUrl origin(made->origin());
    // Static, because the proxy must go on serving after this function has returned.
    static TunnelProxy proxy(static_cast<quint16>(origin.port()));
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.port()));
    return made;
  }();
  return server.get();
}

QByteArray linesPage(const QStringList& lines) {
  QByteArray page = "<html><body>";
  for (const QString& line : lines) page += "<div>" + line.toHtmlEscaped().toUtf8() + "</div>";
  return page + "</body></html>";
}

void fixScriptClock(QWebEnginePage& page, const QDateTime& now) {
  // Only a Date made without arguments and Date.now() give the fixed time; new Date(0) still works
  // as usual. The page's own world keeps its real clock.
  evaluate(page, QStringLiteral("(() => { const fixed = %1; const Real = Date;"
                                " globalThis.Date = class extends Real {"
                                "   constructor(...parts) { if (parts.length) super(...parts); else super(fixed); }"
                                "   static now() { return fixed; } }; })()")
                     .arg(now.toMSecsSinceEpoch()));
}

bool loaded(QWebEnginePage& page, const QUrl& url) {
  // The spy is set up before the load starts, so that the finish can't be missed.
  QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
  page.load(url);
  return finished.wait(20000) && finished.last().at(0).toBool();
}

// Gives an invalid variant when no answer comes in time.
QVariant evaluate(QWebEnginePage& page, const QString& script) {
  std::optional<QVariant> result;
  page.runJavaScript(script, QWebEngineScript::ApplicationWorld, [&result](const QVariant& value) { result = value; });
  (void)QTest::qWaitFor([&result] { return result.has_value(); }, 20000);
  return result.value_or(QVariant());
}

void DashboardTest::SetUp() {
  server_ = webServer();
  // A test that cannot reach its server has tested nothing: it fails.
  if (!server_) FAIL() << kNoServer;
  // The server serves the whole program: count only this test's requests.
  firstRequest_ = server_->requests().size();
}

void DashboardTest::serve(const QByteArray& path, const QByteArray& body, LoopbackServer::Headers headers) {
  headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
  server_->route(path, {200, body, headers});
}

// Starts at the mark SetUp took: with 5 requests already served, counting begins at the sixth.
std::size_t DashboardTest::requestsFor(const QByteArray& path) const {
  return static_cast<std::size_t>(
      std::count_if(server_->requests().begin() + static_cast<std::ptrdiff_t>(firstRequest_), server_->requests().end(),
                    [&path](const auto& request) { return request.path() == path; }));
}

DashboardServices DashboardTest::services(std::chrono::milliseconds guidance) {
  return {.defaults = defaults_,
          .clock = clock_,
          .storageRoot = QString::fromStdString(home_.file("usage")),
          .check = std::chrono::milliseconds(20),
          .guidance = guidance};
}

}  // namespace kd::testing
