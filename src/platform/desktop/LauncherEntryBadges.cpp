/*
 * Keeps a map from desktop-file id to the latest announced state, filled by update() from the bus
 * signal and read by badge(). An entry is stored only while its sender's leaving is being watched,
 * so senderLeft() can remove it later. Updates are merged into what is already stored, and when
 * the map is full the entry announced longest ago makes room. A change to a count or its
 * visibility, or the loss of entries, is what leads to changed().
 */
#include "platform/desktop/LauncherEntryBadges.h"

#include "platform/MainThread.h"
#include "platform/RealDockState.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QLoggingCategory>

#include <algorithm>

namespace kd::platform {
namespace {

Q_LOGGING_CATEGORY(lcLauncherEntry, "kaleidrop.platform")

constexpr const char* kLauncherEntryInterface = "com.canonical.Unity.LauncherEntry";

}  // namespace

LauncherEntryBadges::LauncherEntryBadges(const QDBusConnection& bus, QObject* parent)
    : QObject(parent),
      bus_(bus),
      senders_(new QDBusServiceWatcher(QString(), bus, QDBusServiceWatcher::WatchForUnregistration, this)) {
  KD_ASSERT_MAIN_THREAD();
  connect(senders_, &QDBusServiceWatcher::serviceUnregistered, this, &LauncherEntryBadges::senderLeft);
  // The empty service and path match any sender and any object, so one connection hears all
  // applications.
  if (!bus_.connect(QString(), QString(), kLauncherEntryInterface, "Update", this, SLOT(update(QDBusMessage)))) {
    qCWarning(lcLauncherEntry, "Launcher badges cannot be followed: %s", qPrintable(bus_.lastError().message()));
    return;
  }
  qCInfo(lcLauncherEntry,
         "Launcher badges announced before now are unknown until their applications announce them "
         "again");
}

LauncherEntryBadges::~LauncherEntryBadges() {
  bus_.disconnect(QString(), QString(), kLauncherEntryInterface, "Update", this, SLOT(update(QDBusMessage)));
}

std::optional<std::string> LauncherEntryBadges::badge(const std::string& desktopId) const {
  KD_ASSERT_MAIN_THREAD();
  const auto found = entries_.find(desktopId);
  // A visible entry whose count was never announced shows nothing, while an announced count of 0
  // shows "0".
  if (found == entries_.end() || !found->second.countVisible || !found->second.count) return std::nullopt;
  return std::to_string(*found->second.count);
}

void LauncherEntryBadges::update(const QDBusMessage& message) {
  const QString sender = message.service();
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() != 2 || arguments[0].userType() != QMetaType::QString ||
      arguments[1].userType() != qMetaTypeId<QDBusArgument>()) {
    if (malformedSenders_.contains(sender)) return;
    qCWarning(lcLauncherEntry, "Ignored launcher entry updates from %s of another shape", qPrintable(sender));
    // Remembered only while the sender is watched, since senderLeft() is what takes the name out
    // again.
    if (watchSender(sender)) malformedSenders_.insert(sender);
    return;
  }
  const std::string id = desktopFileId(arguments[0].toString().toStdString());
  if (id.empty()) return;
  const auto known = entries_.find(id);
  // An entry's current sender is watched already; a new id or another sender must pass this check
  // first, so an update from a departed sender neither evicts nor changes an entry.
  if ((known == entries_.end() || known->second.sender != sender) && !watchSender(sender)) return;
  // Room is made before the insertion below, and only for a new id, so the map stays within
  // kMaxEntries.
  if (known == entries_.end() && entries_.size() >= kMaxEntries) dropOldestEntry();
  const QVariantMap properties = qdbus_cast<QVariantMap>(arguments[1].value<QDBusArgument>());
  Entry& entry = entries_[id];
  const Entry before = entry;
  entry.sender = sender;
  entry.announced = ++announcements_;
  // Each update carries the properties that changed; the others keep their values.
  if (const auto v = properties.find("count"); v != properties.end() && v->canConvert<qint64>()) {
    entry.count = v->toLongLong();
  }
  if (const auto v = properties.find("count-visible"); v != properties.end()) entry.countVisible = v->toBool();
  if (const auto v = properties.find("progress"); v != properties.end()) entry.progress = v->toDouble();
  if (const auto v = properties.find("urgent"); v != properties.end()) entry.urgent = v->toBool();
  // Progress and urgency are stored without a signal, as badge() does not use them.
  if (before.count != entry.count || before.countVisible != entry.countVisible) emit changed();
}

bool LauncherEntryBadges::watchSender(const QString& sender) {
  // A watched sender is taken as present, which spares a blocking question to the bus on each
  // update.
  if (senders_->watchedServices().contains(sender)) return true;
  // Watched before asking, so that a sender leaving after the answer is still seen leaving;
  // one that left before its update reached us is never seen leaving.
  senders_->addWatchedService(sender);
  if (bus_.interface() && bus_.interface()->isServiceRegistered(sender)) return true;
  senders_->removeWatchedService(sender);
  return false;
}

void LauncherEntryBadges::dropOldestEntry() {
  const auto oldest = std::ranges::min_element(entries_, {}, [](const auto& e) { return e.second.announced; });
  // Read before the erase, which invalidates the iterator; dropping an entry without a visible
  // count changes no badge.
  const bool shown = oldest->second.countVisible && oldest->second.count;
  entries_.erase(oldest);
  if (shown) emit changed();
}

void LauncherEntryBadges::senderLeft(const QString& name) {
  senders_->removeWatchedService(name);
  malformedSenders_.erase(name);
  const auto erased = std::erase_if(entries_, [&](const auto& e) { return e.second.sender == name; });
  if (erased > 0) emit changed();
}

}  // namespace kd::platform
