// What the library's tests share: a loopback service and a wait for one callback.
#pragma once

#include "library/LibraryRequest.h"
#include "testing/LoopbackServer.h"

#include <gtest/gtest.h>
#include <QNetworkAccessManager>
#include <QTest>

#include <memory>
#include <optional>

namespace kd::testing {

class LibraryServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.listening()) GTEST_SKIP() << "no loopback https server (openssl cannot make a certificate)";
  }

  // Time-outs shortened to a twentieth: 60 s become 3 s, 20 s become 1 s.
  LibraryService service(double timeScale = 0.05) { return {network_, QUrl(server_.origin()), timeScale}; }

  // Runs the event loop until `value` holds something.
  template <class T>
  static T waitFor(std::optional<T>& value) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return value.has_value(); }, 20000));
    return value.value_or(T{});
  }

  LoopbackServer server_;
  QNetworkAccessManager network_;
};

}  // namespace kd::testing
