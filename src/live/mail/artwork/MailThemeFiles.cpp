#include "live/mail/artwork/MailThemeFiles.h"

#include "json/EnumCases.h"

#include <QFile>
#include <QFileInfo>

namespace kd {

std::optional<QString> sampleURL(MailTheme theme, std::optional<MailWritingStyle> writing, bool composing,
                                 const QString& root) {
  QString name = QStringLiteral("idle");
  if (composing) {
    name = QStringLiteral("sample");
    if (writing) name = QString::fromUtf8(rawValue(*writing)) + QStringLiteral("-sample");
  }
  const QString path =
      root + QStringLiteral("MailFrames/") + QString::fromUtf8(rawValue(theme)) + u'/' + name + QStringLiteral(".png");
  if (!QFileInfo(path).isFile()) return std::nullopt;
  return path;
}

std::map<MailTheme, QByteArray> readIdleSources(const QString& root) {
  std::map<MailTheme, QByteArray> sources;
  for (const auto& c : kMailThemeCases) {
    const auto path = sampleURL(c.value, std::nullopt, false, root);
    if (!path) continue;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) continue;
    sources.emplace(c.value, std::move(bytes));
  }
  return sources;
}

const std::map<MailTheme, QByteArray>& idleSources() {
  static const std::map<MailTheme, QByteArray> sources = readIdleSources(kMailResourceRoot);
  return sources;
}

std::optional<QByteArray> idleSource(MailTheme theme) {
  const auto& sources = idleSources();
  const auto it = sources.find(theme);
  return it == sources.end() ? std::nullopt : std::optional(it->second);
}

}  // namespace kd
