// The network of the web tests: one loopback https server that every https host reaches
// through a loopback proxy, set up before the web engine starts.
#pragma once

#include "live/ai/web/TunnelProxy.h"
#include "live/ai/web/WebUsageDashboard.h"
#include "testing/LoopbackServer.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QWebEnginePage>

namespace kd::testing {

// The program's one server, made with the proxy on first use; null when the machine
// cannot make the test certificate.
LoopbackServer* webServer();
// Why a web test fails when webServer() gives none.
inline constexpr const char* kNoServer = "the loopback https server did not start (can openssl make a certificate?)";

// A page of visible lines, one block each.
QByteArray linesPage(const QStringList& lines);

// Fixes the clock of the page's script world at `now`.
void fixScriptClock(QWebEnginePage& page, const QDateTime& now);

// Waits for the page's next load and tells whether it succeeded.
bool loaded(QWebEnginePage& page, const QUrl& url);

// The value of `script` in the page's script world.
QVariant evaluate(QWebEnginePage& page, const QString& script);

// A test against the program's server, with a home for the dashboards' data and settings.
class DashboardTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Serves `body` as a web page at `path`.
  void serve(const QByteArray& path, const QByteArray& body, LoopbackServer::Headers headers = {});
  // How many of this test's requests asked for `path`.
  std::size_t requestsFor(const QByteArray& path) const;
  // The dashboards' services, checking the page every 20 ms.
  DashboardServices services(std::chrono::milliseconds guidance);

  LoopbackServer* server_ = nullptr;
  std::size_t firstRequest_ = 0;
  TestFolder home_;
  UserDefaults defaults_{home_.file("defaults.json")};
  platform::ManualClock clock_;
};

}  // namespace kd::testing
