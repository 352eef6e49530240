// The badge counts applications announce with the session bus signal
// "com.canonical.Unity.LauncherEntry" "Update" (app_uri, properties): the Linux form of
// the text on a Dock tile's badge. A count shows while "count-visible" is true; a
// sender's badges go when it leaves the bus. Announcements made before this object
// listened are unknown until they are made again. Main thread only.
#pragma once

#include <QDBusConnection>
#include <QObject>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

class QDBusMessage;
class QDBusServiceWatcher;

namespace kd::platform {

class LauncherEntryBadges final : public QObject {
  Q_OBJECT
 public:
  static constexpr std::size_t kMaxEntries = 256;

  explicit LauncherEntryBadges(const QDBusConnection& bus, QObject* parent = nullptr);
  ~LauncherEntryBadges() override;

  // The badge text of the application with desktop-file id `desktopId`
  // ("org.gnome.Evolution.desktop"); none while it shows no count.
  std::optional<std::string> badge(const std::string& desktopId) const;

 signals:
  void changed();

 private slots:
  void update(const QDBusMessage& message);
  void senderLeft(const QString& name);

 private:
  // Follows `sender` leaving the bus; false when it has left already.
  bool watchSender(const QString& sender);
  void dropOldestEntry();

  struct Entry {
    QString sender;
    // When it was last announced, in announcements counted since this object started.
    std::uint64_t announced = 0;
    std::optional<qint64> count;
    bool countVisible = false;
    // Kept as announced; the Dock's badge text carries only the count.
    double progress = 0;
    bool urgent = false;
  };

  QDBusConnection bus_;
  QDBusServiceWatcher* senders_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::uint64_t announcements_ = 0;
  // Senders on the bus whose malformed update was logged, so each is logged once.
  std::set<QString> malformedSenders_;
};

}  // namespace kd::platform
