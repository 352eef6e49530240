#include "dock/testing/ChildProcess.h"
#include "dock/testing/RuntimeFolder.h"
#include "dock/testing/StandInDock.h"
#include "testing/PlantedFifo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace kd::testing {
namespace {

// Repeats the tool's kRestoreMessageId, which is out of reach in another program; the two must
// change together.
constexpr std::uint32_t kRestoreId = 96540;

struct Outcome {
  std::optional<int> status;  // the exit status; nothing when the tool did not exit
  StandInDock::State dock;
};

// Runs the tool under `system` with `input` on its standard input, closed afterwards;
// without input the pipe stays open, so only a tool that gives up at once exits.
Outcome runTool(const RuntimeFolder& runtime, StandInDock* dock, const std::vector<std::string>& arguments,
                const std::optional<std::string>& input, bool withLock = true) {
  // Close-on-exec matters for the write end: a copy inherited by the tool would keep the pipe
  // open, and its read of standard input would never end.
  int pipe[2];
  EXPECT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  // The tool only checks that descriptor 3 is open, so any file will do; -1 stands for no lock.
  const int lock = withLock ? ::open(runtime.lockPath(1234).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600) : -1;
  ChildProcess::Options options;
  options.arguments = {KD_OSTRENEL};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.environment = runtime.environment();
  options.input = pipe[0];
  options.descriptor3 = lock;
  ChildProcess tool(options);
  ::close(pipe[0]);
  if (lock >= 0) ::close(lock);
  if (input) {
    EXPECT_EQ(::write(pipe[1], input->data(), input->size()), static_cast<ssize_t>(input->size()));
    ::close(pipe[1]);
  }
  Outcome outcome;
  // A tool ended by a signal leaves the status empty, which equals no expected number.
  if (const std::optional<int> status = tool.wait(); status && WIFEXITED(*status))
    outcome.status = WEXITSTATUS(*status);
  // Closed only after the wait, because an earlier close would give a tool that wrongly reads its
  // input the end it is waiting for.
  if (!input) ::close(pipe[1]);
  if (dock) {
    // The tool can exit before the Dock has read its message, so the state is copied once no
    // connection is open.
    dock->waitFor([](const StandInDock::State& s) { return s.openConnections == 0; });
    outcome.dock = dock->state();
  }
  return outcome;
}

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<std::string> input;
  bool withLock;
  bool withDock;
  int status;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> restored;  // the halves of the one restore sent
};

TEST(Ostrenel, ExitStatusAndRestoreFollowWhatItIsGiven) {
  using Halves = std::pair<std::uint32_t, std::uint32_t>;
  // 4294967297 is 2^32 + 1 and is cut to 1; 4294967338 is cut to 42. In "7y" parsing stops at the
  // y and gives 7. Four input bytes still make one restore.
  const Case cases[] = {
      {"nothing was drawn", {"0", "42"}, "", true, true, 0, std::nullopt},
      {"several bytes before the end", {"0", "42"}, "1111", true, true, 0, Halves{0, 42}},
      {"halves keep their low 32 bits", {"4294967297", "4294967338"}, "1", true, true, 0, Halves{1, 42}},
      {"text that is no number reads as 0", {"x", "7y"}, "1", true, true, 0, Halves{0, 7}},
      {"too few arguments", {"0"}, std::nullopt, true, true, 1, std::nullopt},
      {"too many arguments", {"0", "42", "1"}, std::nullopt, true, true, 1, std::nullopt},
      {"descriptor 3 not open", {"0", "42"}, std::nullopt, false, true, 1, std::nullopt},
      {"no Dock service", {"0", "42"}, "1", true, false, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeFolder runtime;
    std::unique_ptr<StandInDock> dock = c.withDock ? std::make_unique<StandInDock>(runtime.dockSocketPath()) : nullptr;
    const Outcome outcome = runTool(runtime, dock.get(), c.arguments, c.input, c.withLock);
    EXPECT_EQ(outcome.status, c.status);
    if (!dock) continue;
    // Asserted, not expected, because messages[0] is read below.
    ASSERT_EQ(outcome.dock.messages.size(), c.restored ? 1u : 0u);
    if (!c.restored) continue;
    const DockMessage& message = outcome.dock.messages[0];
    ASSERT_EQ(message.bytes.size(), 40u);
    // Offsets follow the tool's restoreMessage, and words it never sets must be zero. Offset 8 is
    // left out: it holds the tool's own socket descriptor number.
    EXPECT_EQ(message.field(0), 0x13u);
    EXPECT_EQ(message.field(4), 0u);
    EXPECT_EQ(message.field(12), 0u);
    EXPECT_EQ(message.field(16), 0u);
    EXPECT_EQ(message.id(), kRestoreId);
    EXPECT_EQ(message.field(24), 0u);
    EXPECT_EQ(message.field(28), 1u);  // little-endian integers, ASCII, IEEE floats
    EXPECT_EQ(message.field(32), c.restored->first);
    EXPECT_EQ(message.field(36), c.restored->second);
    EXPECT_TRUE(message.outOfLine.empty());
  }
}

TEST(Ostrenel, AnUnqualifiedSystemEndsTheToolAtOnce) {
  RuntimeFolder runtime;
  StandInDock dock(runtime.dockSocketPath());
  const std::string otherModel = "MacPro7,2";
  runtime.setSysctl("hw.model", &otherModel);
  // With the pipe left open, an exit shows that the model was checked before any input was read.
  EXPECT_EQ(runTool(runtime, &dock, {"0", "42"}, std::nullopt).status, 1);
  EXPECT_TRUE(dock.state().messages.empty());
}

// The tool trusts only a private runtime folder of its user, and reads the stand-in
// system values without ever waiting on them.
TEST(Ostrenel, AnUntrustedRuntimeFolderOrAFifoValueEndsTheToolAtOnce) {
  // The tool wants mode & 077 to be 0: 0755 leaves 055 and 0733 leaves 033, while 0700 passes and
  // leaves the FIFO as the only obstacle.
  const struct {
    const char* name;
    mode_t mode;
    bool fifo;
  } cases[] = {
      {"a runtime folder others may enter", 0755, false},
      {"a runtime folder others may write", 0733, false},
      {"a FIFO in the place of a value", 0700, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeFolder runtime;
    StandInDock dock(runtime.dockSocketPath());
    ASSERT_EQ(::chmod(runtime.path().c_str(), c.mode), 0);
    std::optional<PlantedFifo> fifo;
    if (c.fifo) {
      runtime.setSysctl("hw.model", nullptr);
      fifo.emplace(runtime.path() + "/kaleidrop-system/sysctl/hw.model");
    }
    EXPECT_EQ(runTool(runtime, &dock, {"0", "42"}, "1").status, 1);
    EXPECT_TRUE(dock.state().messages.empty());
    if (fifo) {
      // A plain open for reading would hang on a FIFO without a writer.
      EXPECT_FALSE(fifo->blockedAReader());
    }
    ::chmod(runtime.path().c_str(), 0700);
  }
}

// The stand-in Dock must be as strict as the real service is private.
TEST(Ostrenel, TheStandInDockRefusesPeersOfAnotherUser) {
  RuntimeFolder runtime;
  // Expecting the next user id makes our own tool the foreign peer.
  StandInDock dock(runtime.dockSocketPath(), ::getuid() + 1);
  // The status is ignored, as connecting may succeed before the Dock refuses; the refusal is
  // awaited below instead.
  runTool(runtime, nullptr, {"0", "42"}, "1");
  EXPECT_TRUE(dock.waitFor([](const StandInDock::State& s) { return s.refusedPeers == 1; }));
  EXPECT_TRUE(dock.state().messages.empty());
}

}  // namespace
}  // namespace kd::testing
