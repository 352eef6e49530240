// A look batch survives a kill at any moment: a real process is killed by SIGKILL
// after each of its renames into the data folder, a store started afresh over the
// files resumes the batch, and the files end as if nothing had stopped it.
#include "looks/store/LooksFixture.h"
#include "looks/store/LooksStore.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <map>

extern char** environ;

namespace kd {
namespace {

class LookBatchCrash : public LooksFixture {
 protected:
  enum class Ended { finished, killed };

  // Runs the batch in a new process, which dies after `killAfter` renames into the
  // data folder unless the run ends first.
  Ended run(const QUuid& id, bool undo, int killAfter) const {
    const std::string program = KD_LOOK_BATCH_RUNNER;
    const std::string folderPath = folder.path();
    const std::string batch = id.toString(QUuid::WithoutBraces).toStdString();
    const std::string mode = undo ? "undo" : "apply";
    const std::string kill = std::to_string(killAfter);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(folderPath.c_str()),
                    const_cast<char*>(batch.c_str()),   const_cast<char*>(mode.c_str()),
                    const_cast<char*>(kill.c_str()),    nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
      ADD_FAILURE() << "cannot start " << program;
      return Ended::finished;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return Ended::killed;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    return Ended::finished;
  }

  // The data folder's files by name.
  std::map<std::string, std::string> dataFolder() const {
    std::map<std::string, std::string> files;
    for (const QString& name : dataFiles()) files[name.toStdString()] = read(data(name.toStdString()));
    return files;
  }

  void restore(const std::map<std::string, std::string>& files) const {
    QDir(QString::fromStdString(data(""))).removeRecursively();
    for (const auto& [name, bytes] : files) write("Metrigon/" + name, QByteArray::fromStdString(bytes));
  }
};

TEST_F(LookBatchCrash, AKilledRunIsFinishedOrUndoneByTheNext) {
  const LocalApp first = app("First");
  const LocalApp other = app("Other");
  const LocalApp fresh = app("Fresh");
  const LocalApp last = app("Last");
  const std::vector<LocalApp> before = {first, other, last};
  const LookBatch batch = batchOf(dusk(), {first, fresh, last});
  const std::vector<LocalApp> after = {applied(first, batch.look), other, applied(last, batch.look),
                                       applied(fresh, batch.look)};

  const struct {
    const char* name;
    // The killed run is an undo of a finished apply, else an apply.
    bool killsUndo;
    // Renames of a whole run: the batch before and after each applied item and the
    // app list; an undo writes no batch ahead.
    int renames;
    std::vector<bool> resumesUndo;
  } cases[] = {
      {"apply", false, 9, {false, true}},
      {"undo", true, 6, {true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 1; n <= c.renames; ++n) {
      SCOPED_TRACE("killed after rename " + std::to_string(n));
      QDir(QString::fromStdString(data(""))).removeRecursively();
      configure(before);
      {
        const auto model = makeModel();
        model->looks().recordBatch(batch);
        if (c.killsUndo) model->looks().runLookBatch(batch.id, false);
      }
      ASSERT_EQ(run(batch.id, c.killsUndo, n), Ended::killed);
      const std::map<std::string, std::string> left = dataFolder();

      for (const bool undo : c.resumesUndo) {
        SCOPED_TRACE(undo ? "resumed by undo" : "resumed by apply");
        restore(left);
        // Only the files carry over, as in a new process; a process start costs a
        // second here, so the resuming store runs in this one.
        makeModel()->looks().runLookBatch(batch.id, undo);

        for (const LookBatchItem& item : storedBatch().items) {
          // An apply killed before it reached an item leaves nothing to undo there.
          const bool untouched = undo && !c.killsUndo && item.outcome == LookOutcome::pending;
          EXPECT_TRUE(item.outcome == (undo ? LookOutcome::restored : LookOutcome::applied) || untouched)
              << rawValue(item.outcome);
          EXPECT_EQ(item.detail, std::nullopt);
        }
        EXPECT_EQ(saved(), undo ? before : after);
      }
    }
  }
}

}  // namespace
}  // namespace kd
