// Whether a Codex turn is running for a desktop application: the Codex processes the
// application started, the thread locks and session logs they hold open in the Codex
// home folder, the thread-history database and the newest task events of those logs.
// One object per tile, called from one background task at a time; it blocks while it
// reads /proc and the files, and holds nothing open between calls.
#pragma once

#include "platform/MediaTime.h"

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kd {

class CodexActivity {
 public:
  // `clock` paces the process scans.
  explicit CodexActivity(const platform::Clock& clock);

  // Whether a Codex turn of the processes `clients` started runs now, for the Codex
  // home folder `home`.
  bool working(const std::vector<pid_t>& clients, const std::string& home);

  // The threads whose locks the Codex processes held at the last scan.
  const std::set<std::string>& ownedThreads() const { return ownedThreads_; }

  // The task event of one log line: true when a turn started, false when it ended,
  // none when the line holds no task event.
  static std::optional<bool> transition(std::string_view line);

 private:
  struct Cursor {
    std::uint64_t offset = 0;
    std::string remainder;  // the bytes after the last line feed
    bool working = false;
    // The unfinished line grew past the cap and was dropped: its rest is skipped too.
    bool skipping = false;
  };
  using FolderDate = std::pair<std::int64_t, std::int64_t>;

  void rescan(const std::vector<pid_t>& clients, const std::string& home);
  bool databaseWorking(const std::string& home) const;
  // Reads what the log at `path` gained since `cursor`; false when it cannot be opened.
  static bool advance(const std::string& path, Cursor& cursor);
  static void readForwards(int fd, Cursor& cursor);
  static void scanBackwards(int fd, std::uint64_t end, Cursor& cursor);
  // Judges the complete lines of `bytes` in file order; the rest is the new remainder.
  static void judgeForwards(Cursor& cursor, std::string_view bytes);
  // Drops an unfinished line grown past the cap.
  static void capRemainder(Cursor& cursor);

  const platform::Clock& clock_;
  std::map<std::string, Cursor> cursors_;
  double lastScan_;
  std::vector<pid_t> owners_;
  std::optional<FolderDate> lockDirectoryChange_;
  std::set<std::string> ownedThreads_;
};

}  // namespace kd
