#include "platform/PowerSupply.h"

#include <QDir>
#include <QFile>

namespace kd::platform {

namespace {

// The first line of a small sysfs attribute; empty when it cannot be read.
QByteArray attribute(const QDir& supply, const char* name) {
  QFile file(supply.filePath(QString::fromLatin1(name)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readLine(64).trimmed();
}

}  // namespace

std::optional<bool> readOnBattery(const std::string& folder) {
  const QDir dir(QString::fromStdString(folder));
  if (!dir.exists() || !dir.isReadable()) return std::nullopt;
  bool hasBattery = false;
  // Entries are symbolic links to the devices.
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QDir supply(dir.filePath(name));
    const QByteArray type = attribute(supply, "type");
    if (type == "Mains" || type == "USB") {
      if (attribute(supply, "online") == "1") return false;
    } else if (type == "Battery" || type == "UPS") {
      hasBattery = true;
    }
  }
  return hasBattery;
}

}  // namespace kd::platform
