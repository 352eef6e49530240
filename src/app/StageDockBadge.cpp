/*
 * Answers 0 before reading any badge when trust is missing, and also when the reading has no count
 * for the path.
 */
#include "app/StageDockBadge.h"

#include "live/badges/read/DockBadges.h"

#include <QLocale>

namespace kd {

std::int64_t dockBadgeCount(const platform::DesktopServices& desktop, const std::string& path) {
  if (!desktop.trust.isTrusted()) return 0;
  const auto counts = numericBadges(desktop, {path}, QLocale());
  const auto found = counts.find(path);
  return found == counts.end() ? 0 : found->second;
}

}  // namespace kd
