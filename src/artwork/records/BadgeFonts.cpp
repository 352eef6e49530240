#include "artwork/records/BadgeFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <algorithm>

namespace kd {
namespace {

QFont sized(QFont font, double size, bool bold) {
  font.setPointSizeF(size);
  font.setBold(bold);
  return font;
}

QFont boldFixedPitch(double size) { return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), size, true); }

}  // namespace

const std::vector<std::string>& BadgeFonts::families() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families()) {
      if (!family.startsWith(QLatin1Char('.'))) names.push_back(family.toStdString());
    }
    std::sort(names.begin(), names.end());
    return names;
  }();
  return list;
}

QFont BadgeFonts::resolve(std::string_view name, double size) {
  if (name == "SF Pro" || name == "SF Rounded") return sized(QGuiApplication::font(), size, true);
  if (name == "SF Mono") return boldFixedPitch(size);
  const QString family = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if (!QFontDatabase::hasFamily(family)) return boldFixedPitch(size);
  QFont font(family);
  font.setPointSizeF(size);
  return font;
}

std::string BadgeFonts::title(std::string_view name) {
  if (std::find(systemNames.begin(), systemNames.end(), name) != systemNames.end()) return std::string(name);
  const QString shown = QFontInfo(resolve(name, 13)).family();
  return shown.isEmpty() ? std::string(name) : shown.toStdString();
}

}  // namespace kd
