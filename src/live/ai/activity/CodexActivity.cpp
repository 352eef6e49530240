/*
 * Combines two sources: the newest turn status in the database for each owned thread, and the task
 * events in the held session logs. working() rescans the processes when something changed or
 * enough time passed, which fills ownedThreads_ and gives cursors_ one entry per held log. It then
 * asks the database and, only if that shows nothing in progress, advances the cursors. A cursor
 * keeps its log's offset and verdict, so a log is searched backwards once and then read forwards.
 * The state has no lock, so calls must not overlap.
 */
#include "live/ai/activity/CodexActivity.h"

#include "json/JsonCodec.h"
#include "json/JsonError.h"
#include "json/JsonFile.h"
#include "live/ai/activity/CodexProcesses.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace kd {

namespace {

constexpr double kRescanInterval = 4;
constexpr std::uint64_t kWindow = 65536;
// An unfinished line longer than this is dropped rather than kept between calls.
constexpr std::size_t kMaxRemainder = std::size_t{1} << 20;

// The lock folder's modification time; none without the folder.
std::optional<std::pair<std::int64_t, std::int64_t>> modificationDate(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return std::nullopt;
  return std::pair<std::int64_t, std::int64_t>{info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

bool isUuid(std::string_view text) {
  // \A and \z bind the match to the whole text; a closing $ would also accept a trailing line
  // feed.
  static const QRegularExpression uuid(
      QStringLiteral("\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
  return uuid.match(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))).hasMatch();
}

// The home folder as written (standardised) and with its links resolved: the kernel
// reports held files by their resolved paths, so a linked home matches only that way.
std::vector<std::string> homeForms(const std::string& home) {
  const QFileInfo info(QString::fromStdString(home));
  std::vector<std::string> forms{QDir::cleanPath(info.absoluteFilePath()).toStdString()};
  // Empty when the folder does not exist; then only the written form is used.
  const QString resolved = info.canonicalFilePath();
  if (!resolved.isEmpty() && resolved.toStdString() != forms.front()) forms.push_back(resolved.toStdString());
  return forms;
}

// The text between `prefix` and `suffix` when `path` has both; none otherwise.
std::optional<std::string_view> between(std::string_view path, std::string_view prefix, std::string_view suffix) {
  // The size check keeps prefix and suffix from overlapping, which would make the length below
  // wrap around.
  if (path.size() < prefix.size() + suffix.size() || !path.starts_with(prefix) || !path.ends_with(suffix))
    return std::nullopt;
  return path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
}

// Splits `bytes` at line feeds, keeping empty pieces.
std::vector<std::string_view> lines(std::string_view bytes) {
  // There is one piece more than there are line feeds, so the result is never empty and its last
  // piece is the unfinished line: "a\nb\n" gives "a", "b" and "". The pieces point into `bytes`,
  // which must outlive them.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t lf; (lf = bytes.find('\n', start)) != std::string_view::npos; start = lf + 1)
    pieces.push_back(bytes.substr(start, lf - start));
  pieces.push_back(bytes.substr(start));
  return pieces;
}

// The open SQLite handle and statement of one database check, closed on every path.
struct Database {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  ~Database() {
    // The statement goes first, because sqlite3_close refuses a connection with an open statement.
    // Both calls accept null, and a failed open can still leave a handle to close.
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }
};

}  // namespace

// Minus infinity as the last scan makes the first working() call rescan.
CodexActivity::CodexActivity(const platform::Clock& clock)
    : clock_(clock), lastScan_(-std::numeric_limits<double>::infinity()) {}

bool CodexActivity::working(const std::vector<pid_t>& clients, const std::string& home) {
  const std::optional<FolderDate> lockDate = modificationDate(home + "/thread-writer-locks");
  // Creating or removing a lock file changes the folder's date, so that is noticed at the next
  // call; the interval catches what leaves the date alone, such as a newly opened session log.
  if (clients != owners_ || lockDate != lockDirectoryChange_ || clock_.mediaTime() - lastScan_ > kRescanInterval) {
    // This date was read before the scan, so a lock added during the scan shows as a difference at
    // the next call.
    lockDirectoryChange_ = lockDate;
    rescan(clients, home);
  }
  // The logs stay unread on this path; their cursors keep the old offsets and catch up in a later
  // call.
  if (databaseWorking(home)) return true;
  bool any = false;
  for (auto it = cursors_.begin(); it != cursors_.end();) {
    // A log that cannot be opened loses its cursor; a later rescan that finds it held starts it
    // afresh.
    if (!advance(it->first, it->second)) {
      it = cursors_.erase(it);
      continue;
    }
    // The loop goes on after a working log, so that the other cursors advance too.
    any = any || it->second.working;
    ++it;
  }
  return any;
}

void CodexActivity::rescan(const std::vector<pid_t>& clients, const std::string& home) {
  // Other clients mean other processes, so no verdict is carried over, even for a log with the
  // same path.
  if (clients != owners_) cursors_.clear();
  owners_ = clients;
  lastScan_ = clock_.mediaTime();

  const std::vector<pid_t> codex = codexChildren(clients);
  const std::vector<std::string> held = codex.empty() ? std::vector<std::string>{} : heldFiles(codex);
  ownedThreads_.clear();
  std::set<std::string> logs;
  for (const std::string& form : homeForms(home)) {
    const std::string locks = form + "/thread-writer-locks/";
    const std::string sessions = form + "/sessions/";
    for (const std::string& path : held) {
      if (const auto thread = between(path, locks, ".lock"); thread && isUuid(*thread)) {
        ownedThreads_.emplace(*thread);
      } else if (between(path, sessions, ".jsonl")) {
        logs.insert(path);
      }
    }
  }
  // A log no longer held stops counting even if its last event was a start, as when the process
  // died in mid-turn.
  std::erase_if(cursors_, [&logs](const auto& entry) { return !logs.contains(entry.first); });
  // Known logs keep their offset and verdict; new ones begin at offset 0, which makes advance()
  // scan them backwards.
  for (const std::string& log : logs) cursors_.try_emplace(log);
}

bool CodexActivity::databaseWorking(const std::string& home) const {
  if (ownedThreads_.empty()) return false;
  Database d;
  // Read-only: the tool's database is never created or changed here.
  if (sqlite3_open_v2((home + "/thread_history_1.sqlite").c_str(), &d.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    return false;
  if (sqlite3_prepare_v2(d.db,
                         "SELECT status FROM thread_turns WHERE thread_id=? ORDER BY rollout_ordinal DESC LIMIT 1", -1,
                         &d.statement, nullptr) != SQLITE_OK)
    return false;
  for (const std::string& thread : ownedThreads_) {
    sqlite3_bind_text(d.statement, 1, thread.data(), static_cast<int>(thread.size()), SQLITE_TRANSIENT);
    // A missing row, a failed step and a status that is not text all count as not in progress,
    // which leaves the answer to the other threads and the logs.
    const bool inProgress =
        sqlite3_step(d.statement) == SQLITE_ROW && sqlite3_column_type(d.statement, 0) == SQLITE_TEXT &&
        std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(d.statement, 0)),
                         static_cast<std::size_t>(sqlite3_column_bytes(d.statement, 0))) == "inProgress";
    // SQLite takes no new binding on a stepped statement until it is reset. The status was
    // compared before this, since the reset invalidates its text.
    sqlite3_reset(d.statement);
    sqlite3_clear_bindings(d.statement);
    if (inProgress) return true;
  }
  return false;
}

void CodexActivity::capRemainder(Cursor& cursor) {
  // A remainder of exactly the cap is kept. Past it the bytes go, and `skipping` makes
  // judgeForwards() pass over the rest of that line up to its line feed.
  if (cursor.remainder.size() <= kMaxRemainder) return;
  cursor.remainder.clear();
  cursor.skipping = true;
}

bool CodexActivity::advance(const std::string& path, Cursor& cursor) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const off_t endPosition = ::lseek(fd, 0, SEEK_END);
  if (endPosition >= 0 && static_cast<std::uint64_t>(endPosition) != cursor.offset) {
    const auto end = static_cast<std::uint64_t>(endPosition);
    if (end < cursor.offset) cursor = Cursor{};  // shrunk or replaced: read it afresh
    // Offset 0 means nothing has been read yet, so the newest event is sought from the end.
    if (cursor.offset > 0) {
      readForwards(fd, cursor);
    } else {
      scanBackwards(fd, end, cursor);
    }
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    // A forward read can pass `end` while the log grows, so the position reached counts. A
    // backwards scan may stop far before `end`, and then `end` counts.
    cursor.offset = std::max(position < 0 ? end : static_cast<std::uint64_t>(position), end);
    capRemainder(cursor);
  }
  ::close(fd);
  return true;
}

void CodexActivity::judgeForwards(Cursor& cursor, std::string_view bytes) {
  std::vector<std::string_view> pieces = lines(bytes);
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    if (cursor.skipping) {
      cursor.skipping = false;  // the tail of a dropped line
      continue;
    }
    // Later events overwrite earlier ones, so the newest wins; a line without a task event leaves
    // the verdict alone.
    if (const std::optional<bool> event = transition(pieces[i])) cursor.working = *event;
  }
  cursor.remainder = std::string(pieces.back());
}

void CodexActivity::readForwards(int fd, Cursor& cursor) {
  ::lseek(fd, static_cast<off_t>(cursor.offset), SEEK_SET);
  std::string buffer(kWindow, '\0');
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
    // The kept start of a line goes before the new bytes, so a line written in two parts is judged
    // once, as a whole.
    std::string bytes = std::move(cursor.remainder);
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
    judgeForwards(cursor, bytes);
    capRemainder(cursor);
  }
}

// Windows move from the end towards the start and lines are judged last to first, so the first
// event met is the newest and ends the search. Without one the verdict stays as it was.
void CodexActivity::scanBackwards(int fd, std::uint64_t end, Cursor& cursor) {
  std::string carry = std::move(cursor.remainder);
  cursor.remainder.clear();
  std::string buffer;
  for (std::uint64_t n = end; n > 0;) {
    // A file of 150000 bytes is read from 84464, then from 18928, then from 0.
    const std::uint64_t start = n < kWindow ? 0 : n - kWindow;
    ::lseek(fd, static_cast<off_t>(start), SEEK_SET);
    buffer.assign(n - start, '\0');
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    buffer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    buffer += carry;
    const std::vector<std::string_view> pieces = lines(buffer);
    cursor.remainder = std::string(pieces.back());
    // The first piece may be the tail of an earlier line unless the window starts the file.
    const std::size_t first = start > 0 ? 1 : 0;
    // Begins at the piece before the last, because the last one is still unfinished.
    for (std::size_t i = pieces.size() - 1; i-- > first;) {
      if (const std::optional<bool> event = transition(pieces[i])) {
        cursor.working = *event;
        return;
      }
    }
    if (n <= kWindow) return;
    // The first piece lacks its beginning, which the next window ends with, and the unfinished
    // line must stay last. Pieces c, A, B and u thus become c, a line feed and u; A and B are
    // already judged.
    carry = pieces.size() == 1 ? buffer : std::string(pieces.front()) + '\n' + std::string(pieces.back());
    n -= kWindow;
  }
}

std::optional<bool> CodexActivity::transition(std::string_view line) {
  // A plain text search spares the parse for lines that name no task event. A line that only
  // quotes such a name passes here and is turned down by the type checks below.
  if (line.find("task_started") == std::string_view::npos && line.find("task_complete") == std::string_view::npos &&
      line.find("turn_aborted") == std::string_view::npos)
    return std::nullopt;
  JsonValue document;
  try {
    document = parseJson(line);
  } catch (const JsonError&) {
    // A line that is not valid JSON counts as no event, so it cannot change the verdict.
    return std::nullopt;
  }
  const auto* top = document.if_object();
  if (!top) return std::nullopt;
  const auto* type = top->if_contains("type");
  if (!type || !type->is_string() || type->get_string() != "event_msg") return std::nullopt;
  const auto* payload = top->if_contains("payload");
  if (!payload || !payload->is_object()) return std::nullopt;
  const auto* event = payload->get_object().if_contains("type");
  if (!event || !event->is_string()) return std::nullopt;
  if (event->get_string() == "task_started") return true;
  if (event->get_string() == "task_complete" || event->get_string() == "turn_aborted") return false;
  return std::nullopt;
}

}  // namespace kd
