/*
 * Keeps a light-or-dark value in step with the desktop portal. The asynchronous first read, the
 * SettingChanged signal and the blocking wait all end in update(), which emits changed() only when
 * the value differs. The signal is connected before the first read is sent, so a change between
 * the two is not missed.
 */
#include "platform/desktop/PortalAppearance.h"
#include "platform/desktop/PortalSettings.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <utility>

namespace kd::platform {
namespace {

const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

}  // namespace

Appearance appearanceFromPortalValue(const QVariant& value) {
  const QVariant inner = portal::unwrapped(value);
  // The type is compared before the number because QVariant would also convert the text "1" to 1.
  return inner.metaType() == QMetaType::fromType<uint>() && inner.toUInt() == 1 ? Appearance::dark : Appearance::light;
}

PortalAppearance::PortalAppearance(QDBusConnection bus, QObject* parent)
    : SystemAppearance(parent), bus_(std::move(bus)) {
  if (!bus_.isConnected()) return;
  // Qt D-Bus matches the slot's argument types by name, which needs the variant type
  // registered first; without it the connection silently fails.
  qRegisterMetaType<QDBusVariant>();
  bus_.connect(portal::service, portal::path, portal::settingsInterface, QStringLiteral("SettingChanged"), this,
               SLOT(settingChanged(QString, QString, QDBusVariant)));
  read(QStringLiteral("ReadOne"));
}

void PortalAppearance::settingChanged(const QString& space, const QString& key, const QDBusVariant& value) {
  // The portal sends this signal for its other settings too, so both the namespace and the key
  // must match.
  if (space == kAppearanceNamespace && key == kKey) update(appearanceFromPortalValue(value.variant()));
}

QDBusMessage PortalAppearance::readCall(const QString& method) {
  QDBusMessage call = QDBusMessage::createMethodCall(portal::service, portal::path, portal::settingsInterface, method);
  call << kAppearanceNamespace << kKey;
  return call;
}

// ReadOne first; portals older than version 2 know only Read.
void PortalAppearance::read(const QString& method) {
  // The watcher is a child of this object, so an answer that comes after its destruction reaches
  // nobody.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(readCall(method)), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher* finished) {
    finished->deleteLater();
    const QDBusPendingReply<QVariant> reply = *finished;
    if (!reply.isError()) {
      answered_ = true;
      update(appearanceFromPortalValue(reply.value()));
    } else if (method == QStringLiteral("ReadOne") && reply.error().type() == QDBusError::UnknownMethod) {
      // The second round passes "Read", which fails the test above, so there is no third.
      read(QStringLiteral("Read"));
    }
  });
}

void PortalAppearance::waitForReading(std::chrono::milliseconds bound) {
  if (answered_ || !bus_.isConnected()) return;
  // One deadline covers both methods: with a bound of 1000 ms and 300 spent on ReadOne, Read may
  // take 700.
  const QDeadlineTimer deadline(bound);
  for (const QString& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
    const auto left = static_cast<int>(deadline.remainingTime());
    if (left <= 0) return;
    const QDBusMessage reply = bus_.call(readCall(method), QDBus::Block, left);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      answered_ = true;
      update(appearanceFromPortalValue(reply.arguments().constFirst()));
      return;
    }
    // Only an unknown method is worth a second try; after another error the current value stands.
    if (reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")) return;
  }
}

void PortalAppearance::update(Appearance appearance) {
  if (appearance == current_) return;
  // Stored before the signal, so a slot that asks current() sees the new value.
  current_ = appearance;
  emit changed();
}

}  // namespace kd::platform
