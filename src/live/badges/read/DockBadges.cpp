#include "live/badges/read/DockBadges.h"

#include "platform/Accessibility.h"
#include "platform/ResolvedPath.h"
#include "platform/RunningApplications.h"

#include <QString>

#include <charconv>
#include <vector>

namespace kd {

namespace {

using platform::AXElement;
using platform::AXError;
using platform::AXRead;

// Each request to the Dock waits at most this long.
constexpr double kDockTimeout = 0.2;

std::vector<AXElement> children(platform::Accessibility& accessibility, const AXElement& element) {
  const AXRead read = accessibility.copyAttribute(element, "AXChildren");
  const auto* list = read.as<std::vector<AXElement>>();
  return list ? *list : std::vector<AXElement>{};
}

}  // namespace

BadgeLabel readBadgeLabel(const std::string& label, const QLocale& locale) {
  if (label.empty()) return {BadgeLabel::Kind::count, 0};
  QString separators = locale.groupSeparator();
  if (separators.isEmpty()) separators = QStringLiteral(",");
  const QList<uint> separatorScalars = separators.toUcs4();
  std::string digits;
  bool asciiOnly = true;
  for (const uint scalar : QString::fromStdString(label).toUcs4()) {
    if (QChar::isDigit(static_cast<char32_t>(scalar))) {
      if (scalar > '9') asciiOnly = false;
      digits.push_back(static_cast<char>(scalar > '9' ? '?' : scalar));
    } else if (!separatorScalars.contains(scalar)) {
      return {BadgeLabel::Kind::notNumeric, 0};
    }
  }
  std::int64_t count = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (digits.empty() || !asciiOnly || error != std::errc() || end != digits.data() + digits.size()) {
    return {BadgeLabel::Kind::removeEntry, 0};
  }
  return {BadgeLabel::Kind::count, count};
}

std::map<std::string, std::int64_t> numericBadges(platform::Accessibility& accessibility,
                                                  const platform::RunningApplications& running,
                                                  const std::set<std::string>& paths, const QLocale& locale) {
  std::map<std::string, std::int64_t> badges;
  const auto dock = running.firstPid(platform::kDockBundleIdentifier);
  if (!dock) return badges;
  const AXElement application = accessibility.applicationElement(*dock);
  accessibility.setMessagingTimeout(application, kDockTimeout);
  for (const AXElement& list : children(accessibility, application)) {
    const AXRead subrole = accessibility.copyAttribute(list, "AXSubrole");
    if (const auto* text = subrole.as<std::string>(); text && *text == "AXProcessSwitcherList") continue;
    for (const AXElement& item : children(accessibility, list)) {
      const AXRead url = accessibility.copyAttribute(item, "AXURL");
      const auto* itemURL = url.as<QUrl>();
      if (!itemURL) continue;
      const std::string path = platform::resolvedPath(itemURL->toLocalFile()).toStdString();
      if (!paths.contains(path)) continue;
      const AXRead status = accessibility.copyAttribute(item, "AXStatusLabel");
      if (status.error == AXError::attributeUnsupported || status.error == AXError::noValue) {
        badges[path] = 0;
        continue;
      }
      const auto* label = status.as<std::string>();
      if (!label) continue;
      const BadgeLabel read = readBadgeLabel(*label, locale);
      if (read.kind == BadgeLabel::Kind::count) badges[path] = read.count;
      if (read.kind == BadgeLabel::Kind::removeEntry) badges.erase(path);
    }
  }
  return badges;
}

}  // namespace kd
