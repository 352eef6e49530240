// Recognising a separate Claude copy that the program made: a bundle that runs
// Claude with its own account and data folder.
#pragma once

#include "live/ai/records/ClaudeProfileTarget.h"
#include "platform/desktop/InstalledApps.h"

#include <QUrl>

#include <optional>

namespace kd {

// The copy at `url`: its identifier starts with "com.driftcove.claudeinstance.", its
// Info.plist names an absolute "ClaudeProfilePath" and it has an executable; none
// otherwise.
std::optional<ClaudeProfileTarget> installedClaudeCopy(const QUrl& url, const platform::InstalledApps& apps);

}  // namespace kd
