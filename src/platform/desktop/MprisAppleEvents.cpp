#include "platform/desktop/MprisAppleEvents.h"

#include "platform/Automation.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>

#include <algorithm>

namespace kd::platform {

namespace {

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kPlayerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// answer() compares whole descriptors, so this must build the same nesting as the sender. A null
// container stands for the application itself; a track's title is 'pnam' in 'pTrk' in null.
AEDesc property(FourCharCode code, AEDesc container) {
  return AEDesc::objectSpecifier(fourCharCode("prop"), std::move(container), fourCharCode("prop"),
                                 AEDesc::typeCode(code));
}

AEDesc::Record result(AEDesc value) { return {{kKeyDirectObject, std::move(value)}}; }

AEDesc::Record noSuchObject() { return {{kKeyErrorNumber, AEDesc::integer(kAENoSuchObject)}}; }

// A map nested in a D-Bus reply can arrive still marshalled and must then be unpacked by
// qdbus_cast. A missing value gives an empty map.
QVariantMap unmarshalled(const QVariant& value) {
  return value.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>()) : value.toMap();
}

// The answer to a get-data event for `object` from the player's properties.
AEDesc::Record answer(const AEDesc& object, const QVariantMap& player) {
  const AEDesc track = property(fourCharCode("pTrk"), AEDesc::null());
  const QVariantMap metadata = unmarshalled(player.value(QStringLiteral("Metadata")));
  const auto of = [&](const char* key) { return metadata.value(QString::fromLatin1(key)); };
  if (object == property(fourCharCode("pPlS"), AEDesc::null())) {
    const QString status = player.value(QStringLiteral("PlaybackStatus")).toString();
    return result(AEDesc::enumeration(status == QStringLiteral("Playing")  ? fourCharCode("kPSP")
                                      : status == QStringLiteral("Paused") ? fourCharCode("kPSp")
                                                                           : fourCharCode("kPSS")));
  }
  if (object == property(fourCharCode("pPos"), AEDesc::null()) && player.contains(QStringLiteral("Position"))) {
    // A Position of 61500000 becomes 61.5.
    return result(AEDesc::real(player.value(QStringLiteral("Position")).toDouble() / 1e6));
  }
  if (object == property(fourCharCode("pnam"), track) && of("xesam:title").isValid()) {
    return result(AEDesc::text(of("xesam:title").toString().toStdString()));
  }
  if (object == property(fourCharCode("pArt"), track) && of("xesam:artist").isValid()) {
    return result(AEDesc::text(of("xesam:artist").toStringList().join(QStringLiteral(", ")).toStdString()));
  }
  if (object == property(fourCharCode("pDur"), track) && of("mpris:length").isValid()) {
    // A length of 215000000 becomes 215000.
    return result(AEDesc::real(of("mpris:length").toDouble() / 1000));
  }
  if (object == property(fourCharCode("aUrl"), track) && of("mpris:artUrl").isValid()) {
    return result(AEDesc::text(of("mpris:artUrl").toString().toStdString()));
  }
  return noSuchObject();
}

}  // namespace

std::optional<QString> MprisAppleEvents::playerName(std::int32_t pid) const {
  QDBusMessage list = QDBusMessage::createMethodCall(kBusService, QStringLiteral("/org/freedesktop/DBus"), kBusService,
                                                     QStringLiteral("ListNames"));
  const QDBusReply<QStringList> names = bus_.call(list, QDBus::Block, kBusTimeoutMs);
  if (!names.isValid()) return std::nullopt;
  for (const QString& name : names.value()) {
    if (!name.startsWith(kPlayerPrefix)) continue;
    QDBusMessage owner = QDBusMessage::createMethodCall(kBusService, QStringLiteral("/org/freedesktop/DBus"),
                                                        kBusService, QStringLiteral("GetConnectionUnixProcessID"));
    owner << name;
    const QDBusReply<uint> ownerPid = bus_.call(owner, QDBus::Block, kBusTimeoutMs);
    // A name whose owner can't be read, perhaps because it has just left the bus, is skipped.
    // Comparing in 64 bits keeps a large unsigned id from matching a negative `pid`.
    if (ownerPid.isValid() && std::int64_t(ownerPid.value()) == pid) return name;
  }
  return std::nullopt;
}

int MprisAppleEvents::permission(std::int32_t pid, bool prompt) {
  return playerName(pid) ? kAutomationAllowed : standIn_.permission(pid, prompt);
}

AppleEventReply MprisAppleEvents::send(const AppleEvent& event, double timeoutSeconds) {
  const std::optional<QString> name = playerName(event.targetPid);
  if (!name) return standIn_.send(event, timeoutSeconds);
  const AEDesc* object = nullptr;
  for (const AEField& field : event.parameters) {
    if (field.keyword == kKeyDirectObject) object = &field.desc;
  }
  if (event.eventClass != fourCharCode("core") || event.eventID != fourCharCode("getd") || !object) {
    // The status is 0 because the event did reach its target; the error travels inside the reply
    // record.
    return {0, noSuchObject()};
  }
  QDBusMessage get = QDBusMessage::createMethodCall(
      *name, kPlayerPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
  get << kPlayerInterface;
  // 0.5 seconds become 500 ms. The lower bound matters because QtDBus takes -1 as its default
  // timeout, and the upper one, a day, keeps the conversion within int. The name lookup above has
  // its own limit per call.
  const int timeoutMs = int(std::clamp(timeoutSeconds * 1000, 1.0, 86400000.0));
  const QDBusReply<QVariantMap> properties = bus_.call(get, QDBus::Block, timeoutMs);
  if (!properties.isValid()) {
    // A player that is too slow is told apart from one that fails otherwise, for instance by
    // quitting after the lookup.
    return {properties.error().type() == QDBusError::Timeout || properties.error().type() == QDBusError::NoReply
                ? kAETimeout
                : kProcessNotFound,
            {}};
  }
  return {0, answer(*object, properties.value())};
}

}  // namespace kd::platform
