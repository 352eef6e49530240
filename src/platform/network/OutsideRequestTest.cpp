#include "platform/network/OutsideRequest.h"

#include "platform/network/RequestTimedOut.h"
#include "testing/LoopbackServer.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace kd::platform {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;

constexpr qint64 kCap = 1024;

// Every way an answer can come back, each read under the same 1 KB cap: the whole ones
// keep their status and body, the rest end in a clear error, never by the generous
// upper bound of the wait, and buffer nothing past the cap.
TEST(OutsideRequest, AnswersAreCappedAndTimed) {
  LoopbackServer server;
  ASSERT_TRUE(server.listening());
  server.route("/small", {.body = "hello"});
  server.route("/missing", {.status = 404, .body = "no such thing"});
  server.route("/big", {.body = QByteArray(qsizetype{64} * 1024, 'x')});
  server.route("/failing", {.status = 500, .body = QByteArray(16 << 20, 'e')});
  server.route("/silent", {.silent = true});
  server.route("/slow", {.body = "late", .delay = 5s});
  const struct {
    const char* path;
    std::chrono::milliseconds timeout;
    int status;
    QByteArray body;
    QString error;
  } cases[] = {
      {"/small", 20s, 200, "hello", {}},
      {"/missing", 20s, 404, "no such thing", {}},
      {"/big", 20s, 0, {}, tooLargeMessage(kCap)},
      {"/failing", 20s, 0, {}, tooLargeMessage(kCap)},
      {"/silent", 300ms, 0, {}, kRequestTimedOut},
      // Answered later than the whole exchange may take.
      {"/slow", 300ms, 0, {}, kRequestTimedOut},
  };
  QNetworkAccessManager network;
  for (const auto& c : cases) {
    std::optional<OutsideAnswer> answer;
    outsideRequest(network, QNetworkRequest(QUrl(server.origin() + c.path)), kCap, c.timeout,
                   [&answer](OutsideAnswer a) { answer = std::move(a); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000)) << c.path;
    EXPECT_EQ(answer->status, c.status) << c.path;
    EXPECT_EQ(answer->body, c.body) << c.path;
    EXPECT_EQ(answer->error, c.error) << c.path;
    EXPECT_EQ(answer->ok(), c.status == 200) << c.path;
    EXPECT_FALSE(answer->cancelled) << c.path;
    EXPECT_FALSE(answer->placeholderHost) << c.path << ": a real host's failure is its own";
  }
}

// A host this build carries only as a placeholder never answers; whatever the failure
// (no such host, or the time-out while the lookup hangs), the answer says why.
TEST(OutsideRequest, AFailureAtAPlaceholderHostIsMarked) {
  QNetworkAccessManager network;
  for (const char* url : {"https://library.example/v1/icons", "http://gallery.invalid/upload"}) {
    std::optional<OutsideAnswer> answer;
    outsideRequest(network, QNetworkRequest(QUrl(url)), kCap, 300ms,
                   [&answer](OutsideAnswer a) { answer = std::move(a); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000)) << url;
    EXPECT_FALSE(answer->error.isEmpty()) << url;
    EXPECT_TRUE(answer->placeholderHost) << url;
    EXPECT_FALSE(answer->ok()) << url;
  }
}

TEST(OutsideRequest, ACancelledRequestSaysSoAndNothingElse) {
  LoopbackServer server;
  ASSERT_TRUE(server.listening());
  server.route("/silent", {.silent = true});
  QNetworkAccessManager network;
  std::optional<OutsideAnswer> answer;
  QNetworkReply* reply = outsideRequest(network, QNetworkRequest(QUrl(server.origin() + "/silent")), kCap, 20s,
                                        [&answer](OutsideAnswer a) { answer = std::move(a); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requested("/silent"); }, 20000));
  cancelOutsideRequest(reply);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
  EXPECT_TRUE(answer->cancelled);
  EXPECT_TRUE(answer->error.isEmpty());
  EXPECT_FALSE(answer->placeholderHost);
  EXPECT_FALSE(answer->ok());
}

}  // namespace
}  // namespace kd::platform
