// The overlay scene on a real Linux dock: a Plank of the test's own on a private bus with
// one application pinned, followed into the scene's desktop, and that application
// announcing its badge as a launcher entry, then leaving the bus. Needs dbus-daemon.
#pragma once

#include "dock/testing/OverlayScene.h"
#include "platform/desktop/RealDockFollower.h"
#include "testing/FakePlank.h"
#include "testing/PrivateBus.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>

namespace kd::dock::testing {

class LauncherEntryScene {
 public:
  // `desktopId` names the pinned application's desktop entry, written under the scene's folder.
  explicit LauncherEntryScene(std::string desktopId, const std::string& name) : desktopId_(std::move(desktopId)) {
    app = scene.folder.write(
        "applications/" + desktopId_,
        QByteArray::fromStdString("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true\n"));
  }

  // Starts the bus, the dock and the follower; false where the bus cannot start.
  bool start() {
    if (!bus.start()) return false;
    plank.items = {{QUrl::fromLocalFile(QString::fromStdString(app)).toString(), QPoint(200, 500)}};
    if (!plank.start(bus.service)) return false;
    platform::RealDockFollower::Options options;
    options.settings = [] { return platform::PlankSettings{}; };
    options.useX11 = false;
    options.followSeconds = 0.05;
    follower_.emplace(scene.system.desktop, followerClock_, bus.program, options);
    sender_.emplace(QDBusConnection::connectToBus(bus.address, kSender));
    return sender_->isConnected();
  }

  // The application's launcher entry announces `properties`.
  bool announce(const QVariantMap& properties) {
    QDBusMessage update = QDBusMessage::createSignal("/org/example/App", "com.canonical.Unity.LauncherEntry", "Update");
    update << QString::fromStdString("application://" + desktopId_) << properties;
    return sender_->send(update);
  }

  // The application leaves the bus.
  void leave() {
    sender_.reset();  // the last reference, so that the connection closes
    QDBusConnection::disconnectFromBus(kSender);
  }

  // Whether `holds` comes true within a generous bound, `step` letting events in between.
  static bool becomes(const std::function<bool()>& holds, const std::function<void()>& step) {
    QElapsedTimer patience;
    patience.start();
    while (patience.elapsed() < kPatienceMs) {
      if (holds()) return true;
      step();
    }
    return holds();
  }

  kd::testing::PrivateBus bus;
  OverlayScene scene;
  kd::testing::FakePlank plank;
  std::string app;  // the desktop entry's path

 private:
  static constexpr const char* kSender = "kd-test-launcher-entry";
  static constexpr int kPatienceMs = 8000;

  std::string desktopId_;
  // The follower's pauses run on the machine's time; the scene's clock stays the test's.
  platform::SystemClock followerClock_;
  std::optional<platform::RealDockFollower> follower_;
  std::optional<QDBusConnection> sender_;
};

}  // namespace kd::dock::testing
