// The stand-in music player (FakePlayer.cpp) run as a child of the test, in this test
// program's stand-in system folder: the test scripts its answers and reads back the
// objects it was asked for.
#pragma once

#include "dock/testing/ChildProcess.h"
#include "dock/testing/RuntimeFolder.h"
#include "testing/TestFolder.h"

#include <chrono>
#include <string>
#include <vector>

namespace kd::testing {

class FakePlayerProcess {
 public:
  FakePlayerProcess()
      : script_(folder_.write("script", "")),
        child_({{KD_FAKE_PLAYER, script_}, processRuntimeFolder().environment(), -1, -1, true}) {
    if (child_.readLine() != "ready") ADD_FAILURE() << "the stand-in player did not start";
  }

  std::int32_t pid() const { return child_.pid(); }
  // The answers from now on, one "<path> <answer>" a line (FakePlayer.cpp's words).
  void answer(const std::string& lines) const { writeFile(script_, QByteArray::fromStdString(lines)); }
  // A file for a "data" answer.
  std::string file(const std::string& name, const QByteArray& bytes) const { return folder_.write(name, bytes); }
  // The paths asked for since the last call, in order.
  std::vector<std::string> asked(std::chrono::milliseconds quiet = std::chrono::milliseconds(50)) {
    std::vector<std::string> paths;
    while (const std::optional<std::string> line = child_.readLine(quiet)) {
      if (line->starts_with("get ")) paths.push_back(line->substr(4));
    }
    return paths;
  }
  void kill() { child_.kill(9); }

 private:
  TestFolder folder_;
  std::string script_;
  ChildProcess child_;
};

}  // namespace kd::testing
