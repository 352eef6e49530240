// The system appearance as the desktop portal tells it: the setting "color-scheme"
// of the namespace "org.freedesktop.appearance" on org.freedesktop.portal.Settings.
#pragma once

#include "platform/desktop/SystemAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace kd::platform {

// The appearance a portal value names: 1 is dark; 0 (no preference), 2 (light) and
// anything else are light. The variant wrappings that Read and SettingChanged put
// around the number are undone.
Appearance appearanceFromPortalValue(const QVariant& value);

class PortalAppearance final : public SystemAppearance {
  Q_OBJECT
 public:
  // Asks the portal on `bus` (the session bus) without waiting, and follows its
  // changes. Light until the answer arrives, and for good when there is no bus or no
  // portal.
  explicit PortalAppearance(QDBusConnection bus, QObject* parent = nullptr);

  Appearance current() const override { return current_; }
  // Asks the portal again and blocks for its answer, unless an answer came already.
  void waitForReading(std::chrono::milliseconds bound) override;

 public slots:
  // The portal's SettingChanged signal.
  void settingChanged(const QString& space, const QString& key, const QDBusVariant& value);

 private:
  void read(const QString& method);
  // The call of `method` that asks for the colour scheme.
  static QDBusMessage readCall(const QString& method);
  void update(Appearance appearance);

  QDBusConnection bus_;
  Appearance current_ = Appearance::light;
  // The portal has answered once.
  bool answered_ = false;
};

}  // namespace kd::platform
