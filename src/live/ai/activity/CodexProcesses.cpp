/*
 * Finds processes and their open files by reading /proc directly. codexChildren() goes through the
 * numbered folders and picks processes by the name and parent in their stat line; heldFiles()
 * takes such pids and resolves the links in their fd folders. Both walk with forEachNumbered().
 * Processes may exit during a walk, so an entry that cannot be read is passed over and not treated
 * as an error.
 */
#include "live/ai/activity/CodexProcesses.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace kd {

namespace {

// The decimal number that is the whole of `text`.
std::optional<pid_t> decimal(std::string_view text) {
  pid_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so "12a" is refused by the end
  // check; "self" and a number too large for pid_t are refused by the error.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The numeric entries of `folder`.
template <class Each>
void forEachNumbered(const std::string& folder, Each each) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    // The name lies in readdir's own storage and lasts only until the next read, so `each` must
    // copy what it keeps.
    if (const std::optional<pid_t> number = decimal(entry->d_name)) each(*number, std::string_view(entry->d_name));
  }
  ::closedir(dir);
}

// The whole of a small /proc file; empty when it cannot be read.
std::string readSmall(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  std::array<char, 1024> buffer{};
  // Reads until nothing more comes, since /proc files do not report a usable size beforehand.
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
    text.append(buffer.data(), static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

// The name and parent of a process from its stat line. The name may hold spaces and
// parentheses, so it runs to the last ")".
bool nameAndParent(const std::string& stat, std::string_view& name, pid_t& parent) {
  const std::size_t open = stat.find('(');
  const std::size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  // A view into `stat`, which must therefore outlive `name`. For "12 (a) b) S 1 0" the name is "a)
  // b" and the parent 1.
  name = std::string_view(stat).substr(open + 1, close - open - 1);
  // ") S 1234 ...": the state, then the parent.
  const std::string_view rest = std::string_view(stat).substr(close + 1);
  const std::size_t state = rest.find_first_not_of(' ');
  // With no state found the search starts at npos and finds nothing, so a cut-off line ends in the
  // check below.
  const std::size_t parentStart = rest.find_first_not_of(' ', state == std::string_view::npos ? state : state + 1);
  if (parentStart == std::string_view::npos) return false;
  const std::size_t parentEnd = rest.find(' ', parentStart);
  const std::optional<pid_t> number =
      decimal(rest.substr(parentStart, parentEnd == std::string_view::npos ? rest.npos : parentEnd - parentStart));
  if (!number) return false;
  parent = *number;
  return true;
}

}  // namespace

std::vector<pid_t> codexChildren(const std::vector<pid_t>& clients) {
  std::vector<pid_t> found;
  if (clients.empty()) return found;
  forEachNumbered("/proc", [&](pid_t pid, std::string_view entry) {
    const std::string stat = readSmall("/proc/" + std::string(entry) + "/stat");
    std::string_view name;
    pid_t parent = 0;
    if (nameAndParent(stat, name, parent) && name == "codex" &&
        std::find(clients.begin(), clients.end(), parent) != clients.end()) {
      found.push_back(pid);
    }
  });
  return found;
}

std::vector<std::string> heldFiles(const std::vector<pid_t>& processes) {
  constexpr std::string_view kDeleted = " (deleted)";
  // May name a path more than once, when several processes or descriptors hold the same file.
  std::vector<std::string> held;
  for (pid_t pid : processes) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    forEachNumbered(folder, [&](pid_t, std::string_view entry) {
      std::array<char, 4096> target{};
      const ssize_t length = ::readlink((folder + "/" + std::string(entry)).c_str(), target.data(), target.size());
      // readlink cuts a long target without saying so, so a result that fills the buffer may be
      // incomplete and is dropped.
      if (length <= 0 || static_cast<std::size_t>(length) == target.size()) return;
      std::string path(target.data(), static_cast<std::size_t>(length));
      // Pipes and sockets have targets such as "pipe:[123]", which do not start with a slash.
      if (!path.starts_with('/') || path.ends_with(kDeleted)) return;
      held.push_back(std::move(path));
    });
  }
  return held;
}

}  // namespace kd
