/*
 * Accepts a bundle as a Claude copy by its identifier prefix and data folder, and returns both
 * with the address it was asked for.
 */
#include "live/ai/live/ClaudeCopy.h"

namespace kd {

std::optional<ClaudeProfileTarget> installedClaudeCopy(const QUrl& url, const platform::InstalledApps& apps) {
  const auto app = apps.application(url.toLocalFile().toStdString());
  if (!app || !app->identifier.starts_with("com.driftcove.claudeinstance.")) return std::nullopt;
  const auto folder = platform::plistString(app->info, "ClaudeProfilePath");
  if (!folder || !folder->starts_with("/")) return std::nullopt;
  QString directory = QString::fromStdString(*folder);
  // A trailing slash marks the URL as a folder, so "/profiles/team" and "/profiles/team/" give the
  // same target.
  if (!directory.endsWith('/')) directory += '/';
  return ClaudeProfileTarget{url, app->identifier, QUrl::fromLocalFile(directory)};
}

}  // namespace kd
