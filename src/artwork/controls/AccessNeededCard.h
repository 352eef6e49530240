// The Accessibility card shown while access is needed, offering its action and the
// system's settings; where something no permission could mend keeps the program from the
// Dock, the card says that instead and offers nothing.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace kd {

class PermissionCard;

// `missing` is what the trust reports missing, if anything.
PermissionCard* accessNeededCard(const QString& detail, const std::optional<std::string>& missing,
                                 std::optional<QString> actionTitle, std::function<void()> action,
                                 std::function<void(const std::string&)> openSystemURL, QWidget* parent);

}  // namespace kd
