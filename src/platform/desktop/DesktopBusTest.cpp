// The D-Bus forms against a private bus of their own, with this test playing the
// desktop portal and logind. Skipped where dbus-daemon is not installed.
#include "platform/desktop/FileManagerReveal.h"
#include "platform/desktop/LogindWakeNotifier.h"
#include "platform/desktop/PortalAppearance.h"
#include "testing/PrivateBus.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

namespace kd::platform {
namespace {

// Generous: only a failing test waits this long.
constexpr int kPatienceMs = 5000;

// A portal older than version 2, which knows only Read (its answer wrapped twice).
class OldPortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
 public slots:
  // The outer variant is what the method returns and the inner one is its content, so the caller
  // has two layers to open before it reaches the number.
  Q_SCRIPTABLE QDBusVariant Read(const QString& space, const QString& key) {
    return QDBusVariant(QVariant::fromValue(QDBusVariant(answer(space, key))));
  }

 protected:
  static uint answer(const QString& space, const QString& key) {
    // Any other setting reads 0, so a program that asks for the wrong namespace or key does not
    // get the 1 that the tests expect as dark.
    return space == "org.freedesktop.appearance" && key == "color-scheme" ? 1 : 0;
  }
};

// Adds ReadOne, with its answer wrapped once, to the inherited Read. The interface name is
// repeated because Qt takes it from the class that declares the slots, not from its base.
class Portal : public OldPortal {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
 public slots:
  Q_SCRIPTABLE QDBusVariant ReadOne(const QString& space, const QString& key) {
    return QDBusVariant(answer(space, key));
  }
};

// A file manager that records what it was asked to show.
class FileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
 public slots:
  Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString& startupId) {
    shown = uris;
    startup = startupId;
  }

 public:
  QStringList shown;
  QString startup;
};

class DesktopBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp() keeps the test body from running, so the tests can use both connections
    // without checking them.
    if (!testing::PrivateBus::installed()) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(bus_.start(kPatienceMs));
  }

  void servePortal(QObject* portal) {
    ASSERT_TRUE(service_.registerService("org.freedesktop.portal.Desktop"));
    // Only slots marked Q_SCRIPTABLE are exported, so each method the program should reach needs
    // that mark.
    ASSERT_TRUE(
        service_.registerObject("/org/freedesktop/portal/desktop", portal, QDBusConnection::ExportScriptableSlots));
  }

  void send(const QString& path, const QString& interface, const QString& name, const QVariantList& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(arguments);
    ASSERT_TRUE(service_.send(signal));
  }

  // Declared before the two references below, which bind to its members when the fixture is
  // constructed.
  testing::PrivateBus bus_;
  QDBusConnection& service_ = bus_.service;
  QDBusConnection& program_ = bus_.program;
};

TEST_F(DesktopBusTest, AppearanceFollowsThePortal) {
  Portal portal;
  servePortal(&portal);
  PortalAppearance appearance(program_);
  // The first answer has to arrive through the event loop, after this spy is attached; a change
  // made inside the constructor would go unseen and the wait would time out.
  QSignalSpy changed(&appearance, &SystemAppearance::changed);
  ASSERT_TRUE(changed.wait(kPatienceMs));
  EXPECT_EQ(appearance.current(), Appearance::dark);

  // The signal's third argument is itself a variant, hence a QDBusVariant around the number. The 2
  // must turn the dark of the first answer into light.
  send("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged",
       {"org.freedesktop.appearance", "color-scheme", QVariant::fromValue(QDBusVariant(uint(2)))});
  ASSERT_TRUE(changed.wait(kPatienceMs));
  EXPECT_EQ(appearance.current(), Appearance::light);
}

TEST_F(DesktopBusTest, AppearanceAsksAnOlderPortalWithRead) {
  OldPortal portal;
  servePortal(&portal);
  PortalAppearance appearance(program_);
  QSignalSpy changed(&appearance, &SystemAppearance::changed);
  ASSERT_TRUE(changed.wait(kPatienceMs));
  EXPECT_EQ(appearance.current(), Appearance::dark);
}

TEST_F(DesktopBusTest, WakeFollowsLogindsSleepSignal) {
  ASSERT_TRUE(service_.registerService("org.freedesktop.login1"));
  LogindWakeNotifier notifier(program_);
  QSignalSpy woke(&notifier, &WakeNotifier::woke);
  // False marks the end of a sleep; logind sends true when one is about to begin.
  send("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {false});
  EXPECT_TRUE(woke.wait(kPatienceMs));
}

TEST_F(DesktopBusTest, AFileIsShownInTheFileManagerOrItsFallbackRuns) {
  // The served round comes first and gives its name back at the end, so the second round finds
  // nobody to answer.
  for (const bool served : {true, false}) {
    FileManager manager;
    if (served) {
      ASSERT_TRUE(service_.registerService("org.freedesktop.FileManager1"));
      ASSERT_TRUE(
          service_.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportScriptableSlots));
    }
    bool fellBack = false;
    bool answered = false;
    revealInFileManager(program_, "/opt/Kaleidrop Test/kaleidrop", [&] { fellBack = true; });
    if (served) {
      answered = QTest::qWaitFor([&] { return !manager.shown.isEmpty(); }, kPatienceMs);
      // The plain path goes in and a URI must come out, with its space encoded as %20.
      EXPECT_EQ(manager.shown, QStringList{"file:///opt/Kaleidrop%20Test/kaleidrop"});
      service_.unregisterObject("/org/freedesktop/FileManager1");
      service_.unregisterService("org.freedesktop.FileManager1");
    } else {
      answered = QTest::qWaitFor([&] { return fellBack; }, kPatienceMs);
    }
    EXPECT_TRUE(answered) << served;
    // Exactly one of the two ways may have run: the fallback in the round without a file manager,
    // and not in the other.
    EXPECT_EQ(fellBack, !served);
  }
}

}  // namespace
}  // namespace kd::platform

#include "DesktopBusTest.moc"
