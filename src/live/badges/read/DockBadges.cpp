/*
 * Turns Dock tiles into a map from application path to badge count. A followed dock's layout, when
 * there is one, answers alone; otherwise the Dock process is looked up and its accessibility tree
 * walked from application to lists to tiles. Both routes pass each matching tile's label through
 * the same merge step, which sets, keeps or erases the entry, so the order of tiles matters when
 * an application has several.
 */
#include "live/badges/read/DockBadges.h"

#include "platform/DesktopServices.h"
#include "platform/DockLayout.h"
#include "platform/ResolvedPath.h"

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
  // Anything but a list of elements becomes an empty vector, so the caller's loop simply has
  // nothing to visit.
  const auto* list = read.as<std::vector<AXElement>>();
  return list ? *list : std::vector<AXElement>{};
}

// Takes the badge `label` ("" for none) of a tile of `path`: a later tile of the same
// application overrides a number, and one that reads as nothing keeps it.
void takeDockBadge(std::map<std::string, std::int64_t>& badges, const std::string& path, const std::string& label,
                   const QLocale& locale) {
  const BadgeLabel read = readBadgeLabel(label, locale);
  // A notNumeric label passes both tests and leaves the entry alone: "2", "5", "!" ends at 5,
  // while a following "," would erase it.
  if (read.kind == BadgeLabel::Kind::count) badges[path] = read.count;
  if (read.kind == BadgeLabel::Kind::removeEntry) badges.erase(path);
}

std::map<std::string, std::int64_t> layoutBadges(const platform::DockLayout& layout, const std::set<std::string>& paths,
                                                 const QLocale& locale) {
  std::map<std::string, std::int64_t> badges;
  for (const platform::DockLayoutItem& item : layout.items) {
    for (const std::string& path : paths) {
      // The key is the requested path, not the item's own, because the two can differ when the
      // match is by desktop id.
      if (platform::showsApplication(item, path)) takeDockBadge(badges, path, item.badge.value_or(""), locale);
    }
  }
  return badges;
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
      // A digit of another script only sets a flag and leaves a placeholder, so the scan goes on
      // and a later foreign character can still make the whole label notNumeric.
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

std::map<std::string, std::int64_t> numericBadges(const platform::DesktopServices& desktop,
                                                  const std::set<std::string>& paths, const QLocale& locale) {
  if (const auto layout = desktop.dockLayout.current()) return layoutBadges(*layout, paths, locale);
  std::map<std::string, std::int64_t> badges;
  const auto dock = desktop.runningApplications.firstPid(platform::kDockBundleIdentifier);
  if (!dock) return badges;
  platform::Accessibility& accessibility = desktop.accessibility;
  const AXElement application = accessibility.applicationElement(*dock);
  // Set before the first read, so that one is bounded too.
  accessibility.setMessagingTimeout(application, kDockTimeout);
  for (const AXElement& list : children(accessibility, application)) {
    const AXRead subrole = accessibility.copyAttribute(list, "AXSubrole");
    if (const auto* text = subrole.as<std::string>(); text && *text == "AXProcessSwitcherList") continue;
    for (const AXElement& item : children(accessibility, list)) {
      const AXRead url = accessibility.copyAttribute(item, "AXURL");
      const auto* itemURL = url.as<QUrl>();
      if (!itemURL) continue;
      const std::string path = platform::resolvedPath(itemURL->toLocalFile()).toStdString();
      // Tested before the label is read, so tiles nobody asked about cost no further request.
      if (!paths.contains(path)) continue;
      const AXRead status = accessibility.copyAttribute(item, "AXStatusLabel");
      // These two errors mean the tile has no badge and count as 0; another failure leaves the map
      // as it was.
      if (status.error == AXError::attributeUnsupported || status.error == AXError::noValue) {
        takeDockBadge(badges, path, "", locale);
      } else if (const auto* label = status.as<std::string>()) {
        takeDockBadge(badges, path, *label, locale);
      }
    }
  }
  return badges;
}

}  // namespace kd
