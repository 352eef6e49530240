// A stand-in for the Codex tool's app server that follows a script, for the usage
// reader's tests: ScriptedAppServer <script> <log> app-server. Every byte read from its
// standard input is appended to <log>; the ids of the processes it forks go to <log>.pids, after
// its own, which the script that starts it writes. Script lines:
//   read           reads one line of standard input
//   write <text>   writes <text> in one write, "\n" in it standing for a line feed
//   fill <count>   writes <count> bytes without a line feed
//   close          closes standard output
//   ignore-term    ignores SIGTERM from here on (a forked child inherits it)
//   fork           starts a child that waits for ever
//   stay           waits for ever once its input ended
// After the script it reads its input to the end and exits.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::FILE* logFile = nullptr;

bool readByte(char& c) {
  for (;;) {
    const ssize_t count = ::read(0, &c, 1);
    if (count == 1) {
      std::fputc(c, logFile);
      std::fflush(logFile);
      return true;
    }
    if (count == 0) return false;
  }
}

void writeAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(1, bytes.data() + done, bytes.size() - done);
    if (count <= 0) return;
    done += static_cast<std::size_t>(count);
  }
}

std::string unescaped(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\\n") == 0) {
      bytes += '\n';
      ++i;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

[[noreturn]] void waitForEver() {
  for (;;) ::pause();
}

}  // namespace

// No leak check at exit: it would start a helper process that outlives a killed server.
extern "C" int __lsan_is_turned_off() { return 1; }  // NOLINT(bugprone-reserved-identifier): the sanitizer's hook

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  ::signal(SIGPIPE, SIG_IGN);
  logFile = std::fopen(argv[2], "ab");
  std::FILE* pids = std::fopen((std::string(argv[2]) + ".pids").c_str(), "a");
  if (!logFile || !pids) return 2;
  std::ifstream script(argv[1]);
  bool stay = false;
  std::string line;
  while (std::getline(script, line)) {
    const std::string command = line.substr(0, line.find(' '));
    const std::string rest = line.size() > command.size() ? line.substr(command.size() + 1) : "";
    char c = 0;
    if (command == "read") {
      while (readByte(c) && c != '\n') {
      }
    } else if (command == "write") {
      writeAll(unescaped(rest));
    } else if (command == "fill") {
      writeAll(std::string(std::stoul(rest), 'x'));
    } else if (command == "close") {
      ::close(1);
    } else if (command == "ignore-term") {
      ::signal(SIGTERM, SIG_IGN);
    } else if (command == "fork") {
      const pid_t child = ::fork();
      if (child == 0) waitForEver();
      std::fprintf(pids, "%d\n", static_cast<int>(child));
      std::fflush(pids);
    } else if (command == "stay") {
      stay = true;
    }
  }
  char c = 0;
  while (readByte(c)) {
  }
  if (stay) waitForEver();
  return 0;
}
