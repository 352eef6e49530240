// The test process as a Codex client: it starts processes named "codex" (FakeCodex)
// that hold files open on request, and ends them when it goes.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kd::testing {

// Each object owns one child and both pipe ends to it, so it cannot be copied.
class CodexProcess {
 public:
  CodexProcess() {
    int in[2], out[2];
    // Close-on-exec keeps these ends out of other children. A second child holding a copy of the
    // write end would keep the first from seeing its input end. The dup2 copies made as 0 and 1
    // lose the flag and stay open.
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    char program[] = KD_FAKE_CODEX;
    char* argv[] = {program, nullptr};
    EXPECT_EQ(::posix_spawn(&pid_, program, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = ::fdopen(in[1], "w");
    output_ = ::fdopen(out[0], "r");
  }
  ~CodexProcess() {
    // Must come before waitpid: the child runs until its input ends, so waiting first would hang.
    std::fclose(input_);
    std::fclose(output_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  CodexProcess(const CodexProcess&) = delete;
  CodexProcess& operator=(const CodexProcess&) = delete;

  void hold(const std::string& path) { command("open " + path); }
  void release(const std::string& path) { command("close " + path); }
  pid_t pid() const { return pid_; }

 private:
  void command(const std::string& line) {
    std::fprintf(input_, "%s\n", line.c_str());
    std::fflush(input_);
    // One answer is read per command, which keeps both sides in step; "ok" and its line feed fit
    // easily.
    char answer[8] = {};
    ASSERT_NE(std::fgets(answer, sizeof answer, output_), nullptr);
  }

  pid_t pid_ = 0;
  FILE* input_ = nullptr;
  FILE* output_ = nullptr;
};

}  // namespace kd::testing
