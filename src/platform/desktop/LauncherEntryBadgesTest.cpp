// What the launcher-entry reader keeps: only the entries of senders still on the bus, a
// bounded number of them, and one log line per sender of malformed updates. Each runs on a
// private bus; skipped where dbus-daemon is not installed.
#include "platform/desktop/LauncherEntryBadges.h"

#include "testing/LogCapture.h"
#include "testing/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kd::platform {
namespace {

constexpr int kBadgeWaitMs = 8000;

QDBusMessage launcherUpdate(const std::string& desktopId, qint64 count) {
  QDBusMessage update = QDBusMessage::createSignal("/org/example/App", "com.canonical.Unity.LauncherEntry", "Update");
  update << QString::fromStdString("application://" + desktopId)
         << QVariantMap{{"count", count}, {"count-visible", true}};
  return update;
}

class LauncherEntryBadgesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kd::testing::PrivateBus::installed()) GTEST_SKIP() << "needs dbus-daemon";
    ASSERT_TRUE(bus_.start());
    badges_.emplace(bus_.program);
  }

  // Whether `desktopId` comes to show `text` within a generous bound.
  bool shows(const std::string& desktopId, const std::string& text) {
    return QTest::qWaitFor([&] { return badges_->badge(desktopId) == text; }, kBadgeWaitMs);
  }

  kd::testing::PrivateBus bus_;
  std::optional<LauncherEntryBadges> badges_;
};

// A short-lived sender announces and leaves before the reader sees its update, so its
// leaving is never signalled to the reader: the entry must not be kept.
TEST_F(LauncherEntryBadgesTest, AnUpdateWhoseSenderHasLeftIsNotKept) {
  QString leaver;
  {
    QDBusConnection gone = QDBusConnection::connectToBus(bus_.address, "kd-test-leaving-sender");
    ASSERT_TRUE(gone.isConnected());
    leaver = gone.baseService();
    ASSERT_TRUE(gone.send(launcherUpdate("org.example.Gone.desktop", 3)));
    // A call answered after the update is sent, so the update is out before the leaving.
    ASSERT_TRUE(gone.interface()->isServiceRegistered(leaver).value());
  }
  QDBusConnection::disconnectFromBus("kd-test-leaving-sender");
  // Waits without letting the reader's events in, so it sees the update only after the leaving.
  QElapsedTimer patience;
  patience.start();
  while (bus_.service.interface()->isServiceRegistered(leaver) && patience.elapsed() < kBadgeWaitMs) {
    QThread::msleep(10);
  }
  ASSERT_FALSE(bus_.service.interface()->isServiceRegistered(leaver).value());

  // A later update of a sender on the bus arrives after the first one.
  ASSERT_TRUE(bus_.service.send(launcherUpdate("org.example.Stays.desktop", 5)));
  ASSERT_TRUE(shows("org.example.Stays.desktop", "5"));
  EXPECT_EQ(badges_->badge("org.example.Gone.desktop"), std::nullopt);
}

TEST_F(LauncherEntryBadgesTest, TheLeastRecentlyAnnouncedApplicationsGoBeyondTheBound) {
  const auto id = [](std::size_t n) { return "org.example.App" + std::to_string(n) + ".desktop"; };
  const std::size_t apps = LauncherEntryBadges::kMaxEntries + 10;
  for (std::size_t n = 0; n < apps; ++n) {
    ASSERT_TRUE(bus_.service.send(launcherUpdate(id(n), static_cast<qint64>(n))));
    // The first application announces again, so it is not among the least recent.
    if (n == 20) {
      ASSERT_TRUE(bus_.service.send(launcherUpdate(id(0), 100)));
    }
  }
  ASSERT_TRUE(shows(id(apps - 1), std::to_string(apps - 1)));
  EXPECT_EQ(badges_->badge(id(0)), "100");
  EXPECT_EQ(badges_->badge(id(1)), std::nullopt);
  EXPECT_EQ(badges_->badge(id(10)), std::nullopt);
  EXPECT_EQ(badges_->badge(id(11)), "11");
}

TEST_F(LauncherEntryBadgesTest, ASenderOfMalformedUpdatesIsLoggedOnce) {
  kd::testing::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    QDBusMessage malformed =
        QDBusMessage::createSignal("/org/example/App", "com.canonical.Unity.LauncherEntry", "Update");
    malformed << QString("application://org.example.Odd.desktop");
    ASSERT_TRUE(bus_.service.send(malformed));
  }
  ASSERT_TRUE(bus_.service.send(launcherUpdate("org.example.Odd.desktop", 2)));
  ASSERT_TRUE(shows("org.example.Odd.desktop", "2"));
  const QString expected =
      "kaleidrop.platform: Ignored launcher entry updates from " + bus_.service.baseService() + " of another shape";
  EXPECT_EQ(log.take().count(expected), 1);
}

}  // namespace
}  // namespace kd::platform
