// The native tile seen from other processes: a writer that dies, a tool that outlives
// its writer, and the two copies of the support check.
#include "dock/native/NativeTile.h"

#include "dock/testing/ChildProcess.h"
#include "dock/testing/RuntimeFolder.h"
#include "dock/testing/StandInDock.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QThreadPool>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>

namespace kd {
namespace {

using testing::ChildProcess;
using testing::StandInDock;

constexpr std::uint32_t kDrawMessageId = 96539;
constexpr std::uint32_t kRestoreMessageId = 96540;

// The stand-in system goes into the environment before any thread of the program runs.
const bool kCrashRuntimeFolder = (testing::processRuntimeFolder(), true);

// A writer process holding a tile for process `target`, drawn `frames` times, with its
// standard input kept open. Returns the writer and its tool's process id.
std::pair<std::unique_ptr<ChildProcess>, pid_t> startWriter(const std::string& tool, pid_t target, int frames,
                                                            int input) {
  auto writer = std::make_unique<ChildProcess>(
      ChildProcess::Options{{KD_NATIVE_TILE_PROBE, "hold", tool, std::to_string(target), std::to_string(frames)},
                            testing::processRuntimeFolder().environment(),
                            input,
                            -1,
                            true});
  const std::optional<std::string> ready = writer->readLine();
  EXPECT_TRUE(ready && ready->starts_with("ready ")) << ready.value_or("no answer");
  const pid_t toolPid = ready && ready->starts_with("ready ") ? std::stoi(ready->substr(6)) : -1;
  return {std::move(writer), toolPid};
}

// Makes the tools of killed writers our children, so we can see how they end.
void adoptOrphans() { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }

std::size_t countFor(const StandInDock::State& state, std::uint32_t id, std::size_t psnOffset, pid_t target) {
  return static_cast<std::size_t>(std::count_if(state.messages.begin(), state.messages.end(), [&](const auto& m) {
    return m.id() == id && m.field(psnOffset) == static_cast<std::uint32_t>(target);
  }));
}

// Fifty runs, five writers at a time, each for its own target process.
TEST(NativeTileCrash, AKilledWriterLeavesTheToolToRestoreExactlyOnce) {
  adoptOrphans();
  StandInDock dock(testing::processRuntimeFolder().dockSocketPath());
  std::vector<std::unique_ptr<ChildProcess>> targets;
  targets.reserve(5);
  for (int lane = 0; lane < 5; ++lane) {
    targets.push_back(std::make_unique<ChildProcess>(ChildProcess::Options{{"/bin/sleep", "600"}, {}}));
  }
  for (std::size_t round = 1; round <= 10; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::pair<std::unique_ptr<ChildProcess>, pid_t>> writers;
    std::vector<int> inputs;  // kept open: at their end the writers would close their tiles
    for (const auto& target : targets) {
      int input[2];
      ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
      writers.push_back(startWriter(KD_OSTRENEL, target->pid(), 1, input[0]));
      ::close(input[0]);
      inputs.push_back(input[1]);
    }
    for (auto& [writer, tool] : writers) writer->kill(SIGKILL);
    for (int input : inputs) ::close(input);
    for (auto& [writer, tool] : writers) {
      ASSERT_TRUE(writer->wait());
      ASSERT_GT(tool, 0);
      const std::optional<int> status = testing::waitForChild(tool, std::chrono::seconds(10));
      ASSERT_TRUE(status);
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    }
    dock.drain();
    const StandInDock::State state = dock.state();
    for (const auto& target : targets) {
      EXPECT_EQ(countFor(state, kDrawMessageId, 56, target->pid()), round);
      EXPECT_EQ(countFor(state, kRestoreMessageId, 36, target->pid()), round);
    }
  }
}

TEST(NativeTileCrash, TheTargetStaysBusyWhileTheToolOfADeadWriterLives) {
  adoptOrphans();
  StandInDock dock(testing::processRuntimeFolder().dockSocketPath());
  testing::TestFolder folder;
  const std::string lingering = folder.file("tool");
  std::ofstream(lingering) << "#!/bin/sh\nexec sleep 600\n";
  ::chmod(lingering.c_str(), 0755);
  int input[2];
  ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
  auto [writer, tool] = startWriter(lingering, ::getpid(), 0, input[0]);
  ::close(input[0]);
  ASSERT_GT(tool, 0);
  writer->kill(SIGKILL);
  ASSERT_TRUE(writer->wait());
  ::close(input[1]);

  bool busy = false;
  EXPECT_EQ(KDNativeTileOpen(::getpid(), KD_OSTRENEL, busy), nullptr);
  EXPECT_TRUE(busy);

  ::kill(tool, SIGKILL);
  ASSERT_TRUE(testing::waitForChild(tool, std::chrono::seconds(10)));
  KDNativeTile* tile = KDNativeTileOpen(::getpid(), KD_OSTRENEL, busy);
  EXPECT_NE(tile, nullptr);
  KDNativeTileClose(tile);
  QThreadPool::globalInstance()->waitForDone();
}

TEST(NativeTileCrash, TheWriterAndItsToolAgreeOnWhichSystemsQualify) {
  struct Case {
    const char* name;
    const char* key;
    std::optional<std::string> value;
    bool qualifies;
  };
  const Case cases[] = {
      {"the qualifying system", "hw.model", "MacPro7,1", true},
      {"a trailing newline is dropped", "kern.osversion", "25G241\n", true},
      {"another build", "kern.osversion", "25G242", false},
      {"another model", "hw.model", "MacPro7,2", false},
      {"a model with a trailing space", "hw.model", "MacPro7,1 ", false},
      {"an unknown model", "hw.model", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RuntimeFolder runtime;
    runtime.setSysctl(c.key, c.value ? &*c.value : nullptr);

    ChildProcess writer({{KD_NATIVE_TILE_PROBE, "supported"}, runtime.environment(), -1, -1, true});
    EXPECT_EQ(writer.readLine(), c.qualifies ? "supported 1" : "supported 0");

    // Given an empty pipe, a tool on a qualifying system finds nothing to restore.
    const int lock = ::open(runtime.lockPath(1).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ChildProcess tool({{KD_OSTRENEL, "0", "1"}, runtime.environment(), input[0], lock});
    ::close(input[0]);
    ::close(input[1]);
    ::close(lock);
    const std::optional<int> status = tool.wait();
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), c.qualifies ? 0 : 1);
  }
}

}  // namespace
}  // namespace kd
