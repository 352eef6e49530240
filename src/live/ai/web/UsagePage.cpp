/*
 * Builds the script call that reads a usage page, and turns the rows it returns into a Reading.
 * The rows come from a web page as loosely typed variants, so each field's type and range is
 * checked before use, and a bad row is dropped without losing the others. The product decides
 * which of the kept rows also gives the reading's own percentage and reset.
 */
#include "live/ai/web/UsagePage.h"

#include "live/ai/web/UsageHosts.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace kd {
namespace {

QString scriptText() {
  QFile file(QStringLiteral(":/usage/usage-page.js"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

std::optional<double> finiteNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      break;
    default:
      return std::nullopt;
  }
  const double number = value.toDouble();
  return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

std::optional<UsageLimit> usageLimit(const QVariant& row) {
  if (row.typeId() != QMetaType::QVariantMap) return std::nullopt;
  const QVariantMap fields = row.toMap();
  const QVariant name = fields.value(QStringLiteral("name"));
  const std::optional<double> percent = finiteNumber(fields.value(QStringLiteral("percent")));
  if (name.typeId() != QMetaType::QString || !percent || *percent < 0 || *percent > 100) return std::nullopt;
  UsageLimit limit{.id = name.toString().toStdString(), .name = name.toString().toStdString(), .percent = *percent};
  // A missing or unreadable reset or count leaves just that field empty; the row itself stays.
  if (const std::optional<double> reset = finiteNumber(fields.value(QStringLiteral("reset")))) {
    limit.reset = resetAtEpochSeconds(*reset);
  }
  if (const QVariant count = fields.value(QStringLiteral("count")); count.typeId() == QMetaType::QString) {
    limit.countText = count.toString().toStdString();
  }
  return limit;
}

}  // namespace

QString usagePageScript(Product product) {
  static const QString text = scriptText();
  const QJsonObject hosts{{QStringLiteral("claude"), QString::fromLatin1(kClaudeUsageHost)},
                          {QStringLiteral("cursor"), QString::fromLatin1(kCursorUsageHost)}};
  // The arguments go in with one arg() call, so a percent sign and digit inside the script's text
  // are not taken for a later placeholder.
  return QStringLiteral("%1(\"%2\", %3)")
      .arg(text, QString::fromLatin1(provider(product).data(), static_cast<qsizetype>(provider(product).size())),
           QString::fromUtf8(QJsonDocument(hosts).toJson(QJsonDocument::Compact)));
}

std::optional<Reading> usageReading(const QVariant& rows, Product product, const QUuid& profile, const QDateTime& now) {
  if (rows.typeId() != QMetaType::QVariantList) return std::nullopt;
  Reading reading{.id = profile.toString(QUuid::WithoutBraces).toUpper().toStdString(), .fetchedAt = now};
  for (const QVariant& row : rows.toList()) {
    if (std::optional<UsageLimit> limit = usageLimit(row)) reading.limits.push_back(std::move(*limit));
  }
  if (reading.limits.empty()) return std::nullopt;
  const std::string_view main = product == Product::claude ? "Weekly" : "Cursor Models";
  // When the main row is absent the reading keeps its limits but has no percentage or reset of its
  // own.
  if (const auto found = std::ranges::find(reading.limits, main, &UsageLimit::name); found != reading.limits.end()) {
    reading.percent = found->percent;
    reading.reset = found->reset;
  }
  return reading;
}

}  // namespace kd
