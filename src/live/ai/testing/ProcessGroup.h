// What is left of a process group, read from /proc, for the usage reader's tests.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kd::testing {

// The processes of group `group` that still run, or that wait as zombies for this
// process to reap them, as "<pid> (<name>) <state>". A zombie another process adopted is
// that one's to reap.
inline std::vector<std::string> groupMembers(pid_t group) {
  std::vector<std::string> members;
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    QFile file("/proc/" + entry + "/stat");
    if (!file.open(QIODevice::ReadOnly)) continue;
    const std::string stat = file.readAll().toStdString();
    // The name may hold blanks and parentheses; the fields after it are plain.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    int memberGroup = 0;
    if (std::sscanf(stat.c_str() + nameEnd + 1, " %c %d %d", &state, &parent, &memberGroup) != 3) continue;
    if (memberGroup != group || (state == 'Z' && parent != ::getpid())) continue;
    members.push_back(stat.substr(0, nameEnd + 1) + " " + state);
  }
  return members;
}

// The members of group `group` still there once its leader is gone, or after `timeout`.
inline std::vector<std::string> groupLeftAfter(pid_t group, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  const QString leader = QString("/proc/%1").arg(group);
  while (QFile::exists(leader) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return groupMembers(group);
}

}  // namespace kd::testing
