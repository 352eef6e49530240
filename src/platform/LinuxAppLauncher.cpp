#include "platform/LinuxAppLauncher.h"

#include "platform/DesktopEntry.h"

#include <QProcess>
#include <QStringList>

namespace kd::platform {

std::optional<std::vector<std::string>> LinuxAppLauncher::command(const std::string& path) {
  if (!path.ends_with(".desktop")) return std::nullopt;
  const auto entry = readDesktopEntry(path, "");
  // A hidden entry counts as deleted.
  if (!entry || entry->type != "Application" || entry->hidden) return std::nullopt;
  auto arguments = execArguments(entry->exec);
  if (!arguments || arguments->empty() || arguments->front().empty()) return std::nullopt;
  return arguments;
}

bool LinuxAppLauncher::open(const std::string& path) {
  const auto arguments = command(path);
  if (!arguments) return false;
  QStringList rest;
  for (auto argument = arguments->begin() + 1; argument != arguments->end(); ++argument) {
    rest.push_back(QString::fromStdString(*argument));
  }
  return QProcess::startDetached(QString::fromStdString(arguments->front()), rest);
}

}  // namespace kd::platform
