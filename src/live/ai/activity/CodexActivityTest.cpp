/*
 * Runs CodexActivity against a temporary Codex home with real lock files, session logs and an
 * SQLite database, while child processes named "codex" keep chosen files open. A test writes its
 * files, has a CodexProcess hold them, then calls ask(), which names the test process itself as
 * the client, and compares the answer and often the owned threads. Elapsed time for rescans comes
 * from a ManualClock, so nothing has to sleep. Locks and the database are tried first; the held
 * logs decide when those give no answer.
 */
#include "live/ai/activity/CodexActivity.h"

#include "live/ai/activity/testing/CodexClient.h"
#include "testing/TestFolder.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <tuple>

namespace kd {
namespace {

using testing::CodexProcess;

// Has the form of a UUID, which a lock file's name needs before its thread counts as owned.
constexpr const char* kThread = "0195d5a1-2c3b-7def-8a12-3456789abcde";
// The line feed is part of the event: an event counts only once its line is complete.
const QByteArray kStarted = R"({"timestamp":"t","type":"event_msg","payload":{"type":"task_started"}})"
                            "\n";
const QByteArray kComplete = R"({"timestamp":"t","type":"event_msg","payload":{"type":"task_complete"}})"
                             "\n";
const QByteArray kAborted = R"({"type":"event_msg","payload":{"type":"turn_aborted"}})"
                            "\n";

// A line with no task event, about a kilobyte long.
QByteArray filler() {
  return R"({"type":"response_item","payload":{"type":"message","text":")" + QByteArray(1000, 'x') + "\"}}\n";
}

struct Turn {
  std::string thread, status;
  // Decides which turn is newest, the highest winning; started_at is 0 in every row and cannot
  // tell them apart.
  int ordinal;
};

// A Codex home folder in a temporary folder, with a thread lock and a session log, and
// the test process as the client that started the Codex processes.
struct CodexFolder {
  // The body runs after the members below are initialised, so `home` is ready here. The lock
  // folder's creation also makes the home folder, which SQLite needs because it creates a database
  // file but no folders.
  CodexFolder() {
    std::filesystem::create_directories(home + "/thread-writer-locks");
    folder.write("codex/sessions/2025/01/x.jsonl", {});
  }

  bool ask(const std::string& at = {}) { return activity.working({getpid()}, at.empty() ? home : at); }
  // A failed ASSERT leaves only this helper, not the test that called it.
  void append(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  // Builds the thread-history database with `turns`.
  void database(const std::vector<Turn>& turns) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((home + "/thread_history_1.sqlite").c_str(), &db), SQLITE_OK);
    std::string script =
        "CREATE TABLE thread_turns(thread_id TEXT, status TEXT, rollout_ordinal INTEGER, started_at INTEGER);";
    for (const Turn& t : turns) {
      script +=
          "INSERT INTO thread_turns VALUES('" + t.thread + "','" + t.status + "'," + std::to_string(t.ordinal) + ",0);";
    }
    EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before a test asks, so this connection holds no lock on the file.
    sqlite3_close(db);
  }

  // The order of these members matters: `home` is built from `folder`, `lock` and `log` from
  // `home`, and `activity` takes `clock`.
  testing::TestFolder folder;
  const std::string home = folder.file("codex");
  const std::string lock = home + "/thread-writer-locks/" + kThread + ".lock";
  const std::string log = home + "/sessions/2025/01/x.jsonl";
  platform::ManualClock clock;
  CodexActivity activity{clock};
};

// Gives each TEST_F a fresh folder, clock and activity. The table test builds a CodexFolder per
// case instead, so that no state passes between its cases.
class CodexHome : public ::testing::Test, public CodexFolder {};

// Each case holds one lock and the log, and sets the two against each other where it can. With
// turns 1 completed and 2 inProgress the answer is true although the log ends in task_complete. A
// lock whose thread has no turn in the database is still owned, but falls to false here. A lock
// with another kind of name, or outside the lock folder, gives no owned thread even when the
// database has a turn in progress.
TEST(CodexActivity, HeldLocksAndTheDatabaseDecideBeforeTheLogs) {
  const std::vector<Turn> inProgress{{kThread, "completed", 1}, {kThread, "inProgress", 2}};
  const struct {
    const char* name;
    std::string lock;  // under the home folder
    std::vector<Turn> turns;
    QByteArray log;
    bool working;
    std::set<std::string> threads;
  } cases[] = {
      {"a turn in progress though the log ended one",
       std::string("thread-writer-locks/") + kThread + ".lock",
       inProgress,
       kStarted + kComplete,
       true,
       {kThread}},
      {"the newest turn is over",
       std::string("thread-writer-locks/") + kThread + ".lock",
       {{kThread, "inProgress", 1}, {kThread, "completed", 2}},
       kComplete,
       false,
       {kThread}},
      {"another thread's turn",
       "thread-writer-locks/0195d5a1-2c3b-7def-8a12-000000000000.lock",
       inProgress,
       kComplete,
       false,
       {"0195d5a1-2c3b-7def-8a12-000000000000"}},
      {"a lock named otherwise",
       "thread-writer-locks/notauuid.lock",
       {{"notauuid", "inProgress", 1}},
       kComplete,
       false,
       {}},
      {"a lock outside the lock folder",
       std::string("elsewhere/") + kThread + ".lock",
       inProgress,
       kComplete,
       false,
       {}},
      {"no database: the log", std::string("thread-writer-locks/") + kThread + ".lock", {}, kStarted, true, {kThread}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CodexFolder fixture;
    const std::string lockPath = fixture.folder.write("codex/" + c.lock, {});
    // Without turns no database file exists at all, which is the case that must fall back to the
    // log.
    if (!c.turns.empty()) fixture.database(c.turns);
    fixture.append(fixture.log, c.log);
    CodexProcess codex;
    // hold() returns only after the child has answered, so the descriptor is there when ask()
    // looks for it.
    codex.hold(lockPath);
    codex.hold(fixture.log);
    EXPECT_EQ(fixture.ask(), c.working);
    EXPECT_EQ(fixture.activity.ownedThreads(), c.threads);
  }
}

TEST_F(CodexHome, ALockHeldTwiceCountsOnceAndALinkedHomeMatches) {
  folder.write("codex/thread-writer-locks/" + std::string(kThread) + ".lock", {});
  database({{kThread, "inProgress", 1}});
  CodexProcess first, second;
  first.hold(lock);
  second.hold(lock);
  EXPECT_TRUE(ask());
  EXPECT_EQ(activity.ownedThreads(), std::set<std::string>{kThread});

  // The kernel names held files by their resolved paths.
  const std::string link = folder.file("linked-home");
  std::filesystem::create_directory_symlink(home, link);
  // A second activity starts with no earlier scan, so the match must come from resolving the link
  // and the trailing "/./" itself.
  CodexActivity linked(clock);
  EXPECT_TRUE(linked.working({getpid()}, link + "/./"));
  EXPECT_EQ(linked.ownedThreads(), std::set<std::string>{kThread});
}

TEST_F(CodexHome, ALockedDatabaseLeavesItToTheLogsAtOnce) {
  folder.write("codex/thread-writer-locks/" + std::string(kThread) + ".lock", {});
  database({{kThread, "inProgress", 1}});
  append(log, kComplete);
  CodexProcess codex;
  codex.hold(lock);
  codex.hold(log);
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open((home + "/thread_history_1.sqlite").c_str(), &writer), SQLITE_OK);
  // An exclusive transaction keeps other connections from reading the database until the COMMIT
  // below.
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  QElapsedTimer timer;
  timer.start();
  // The database would say true, so false shows that the log's task_complete was used.
  EXPECT_FALSE(ask());
  // Measured in real time, because a wait for SQLite's lock would not show on the manual clock.
  EXPECT_LT(timer.elapsed(), 1000);
  sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  // The clock has not moved, so the database is tried again on the next call and not only at a
  // rescan.
  EXPECT_TRUE(ask());
}

TEST_F(CodexHome, FollowsTheNewestTaskEventOfTheHeldLog) {
  CodexProcess codex;
  codex.hold(log);
  // The same event without its line feed, to leave a line unfinished.
  const QByteArray completeJson = kComplete.chopped(1);
  const struct {
    const char* step;
    QByteArray appended;
    bool working;
  } steps[] = {
      {"a start far back, read window by window", kStarted + filler().repeated(200), true},
      {"an end without its line feed yet", completeJson, true},
      {"its line feed", "\n", false},
      {"the word in a message",
       R"({"type":"response_item","payload":{"text":"task_started"}})"
       "\n",
       false},
      {"the word in another event",
       R"({"type":"event_msg","payload":{"type":"agent_message","message":"task_started"}})"
       "\n",
       false},
      {"a start", kStarted, true},
      {"an aborted turn", kAborted, false},
      {"a start", kStarted, true},
      // An unfinished line past 1 MiB is dropped, and its end with it.
      {"an end under a huge unfinished line", completeJson + QByteArray(1200000, ' '), true},
      {"the huge line's end", " \n", true},
      {"an end", kComplete, false},
  };
  // The steps share one log and one activity, so each depends on those before it. The first puts
  // over 200,000 bytes of filler after the start. The huge line has 1,200,000 spaces against a
  // limit of 1,048,576 bytes, so its end event is lost and the answer stays true until a complete
  // end line follows.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    append(log, s.appended);
    EXPECT_EQ(ask(), s.working);
  }
}

TEST_F(CodexHome, ReadsATruncatedLogAgainFromItsNewEnd) {
  append(log, kStarted + filler().repeated(3));
  CodexProcess codex;
  codex.hold(log);
  EXPECT_TRUE(ask());
  ASSERT_TRUE(QFile::resize(QString::fromStdString(log), 0));
  // One filler line is shorter than the start and three fillers read before, so the log is visibly
  // smaller than the position already reached. It holds no event, so the earlier start must be
  // forgotten.
  append(log, filler());
  EXPECT_FALSE(ask());
  append(log, kStarted);
  EXPECT_TRUE(ask());
}

TEST_F(CodexHome, RescansAfterMoreThanFourSecondsOrOnAChange) {
  append(log, kComplete);
  const std::string second = folder.write("codex/sessions/2025/01/y.jsonl", kStarted);
  CodexProcess codex;
  codex.hold(log);
  EXPECT_FALSE(ask());
  codex.hold(second);
  // The second log is held and has a start, but is not noticed at 1, 2, 3 or exactly 4 seconds; at
  // 4.5 the rescan finds it.
  for (int i = 1; i <= 4; ++i) {
    clock.advance(1);
    EXPECT_FALSE(ask()) << i << " s after the scan";
  }
  clock.advance(0.5);
  EXPECT_TRUE(ask());

  // A log no longer held keeps its state until the lock folder changes.
  codex.release(second);
  EXPECT_TRUE(ask());
  // Writing the file changes the lock folder, which brings a rescan without any time passing.
  // Nobody holds the lock, so it adds no thread.
  folder.write("codex/thread-writer-locks/" + std::string(kThread) + ".lock", {});
  EXPECT_FALSE(ask());

  // A new client list starts over at once, reading every log afresh.
  codex.hold(second);
  EXPECT_FALSE(ask());
  // Pid 1 is there to make the client list differ from the last one.
  EXPECT_TRUE(activity.working({getpid(), 1}, home));
}

}  // namespace
}  // namespace kd
