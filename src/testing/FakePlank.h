// A Plank of the test's own on a private bus: its items interface with scripted items,
// hover positions and failures (no answer at all, answers of the wrong shape), and its
// "Changed" signal on demand, also as a reading begins. Answers on the thread that registered it, whose event loop
// must run. Needs Qt6::DBus.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace kd::testing {

class FakePlank final : public QDBusVirtualObject {
 public:
  struct Item {
    QString uri;
    QPoint hover;
    int position = 3;  // GTK's bottom
    bool placed = true;
  };

  // Registers the object and takes Plank's name on `bus`.
  bool start(QDBusConnection& bus) {
    bus_ = &bus;
    return bus.registerVirtualObject("/net/launchpad/plank/dock1", this) && bus.registerService("net.launchpad.plank");
  }
  ~FakePlank() override {
    if (!bus_) return;
    bus_->unregisterService("net.launchpad.plank");
    bus_->unregisterObject("/net/launchpad/plank/dock1");
  }

  void emitChanged() {
    bus_->send(QDBusMessage::createSignal("/net/launchpad/plank/dock1", "net.launchpad.plank.Items", "Changed"));
  }

  QString introspect(const QString&) const override {
    return R"(<interface name="net.launchpad.plank.Items">
      <method name="GetPersistentApplications"><arg type="as" direction="out"/></method>
      <method name="GetTransientApplications"><arg type="as" direction="out"/></method>
      <method name="GetHoverPosition"><arg type="s" direction="in"/><arg type="i" direction="out"/>
        <arg type="i" direction="out"/><arg type="i" direction="out"/><arg type="b" direction="out"/></method>
      <signal name="Changed"/></interface>)";
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != "net.launchpad.plank.Items") return false;
    ++calls;
    if (!answers) return true;  // taken, never answered
    QDBusMessage reply = message.createReply();
    if (message.member() == "GetPersistentApplications") {
      ++reads;
      if (const auto asked = std::exchange(onceItemsAsked, nullptr)) asked();
      QStringList uris;
      for (const Item& item : items) uris << item.uri;
      reply << uris;
    } else if (message.member() == "GetTransientApplications") {
      reply << transient;
    } else if (message.member() == "GetHoverPosition") {
      const QString uri = message.arguments().value(0).toString();
      const Item* found = nullptr;
      for (const Item& item : items) {
        if (item.uri == uri) found = &item;
      }
      if (found) {
        reply << found->hover.x() << found->hover.y() << found->position << found->placed;
      } else {
        reply << 0 << 0 << 0 << false;
      }
    } else {
      return false;
    }
    connection.send(reply);
    return true;
  }

  std::vector<Item> items;
  QStringList transient;
  bool answers = true;
  int calls = 0;
  // Readings of the item list begun (calls of GetPersistentApplications).
  int reads = 0;
  // Called once, as the next reading of the list begins.
  std::function<void()> onceItemsAsked;

 private:
  QDBusConnection* bus_ = nullptr;
};

}  // namespace kd::testing
