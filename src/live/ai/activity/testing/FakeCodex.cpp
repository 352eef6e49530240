// A stand-in for the Codex tool's process, built under the name "codex": it holds files
// open as its standard input tells it ("open <path>", "close <path>", one a line) and
// answers "ok" to each, so a test knows when the file is held. It ends with its input.
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <string>

int main() {
  std::map<std::string, int> held;
  for (std::string line; std::getline(std::cin, line);) {
    if (line.starts_with("open ")) {
      const std::string path = line.substr(5);
      held.emplace(path, ::open(path.c_str(), O_RDONLY));
    } else if (line.starts_with("close ")) {
      if (auto it = held.find(line.substr(6)); it != held.end()) {
        ::close(it->second);
        held.erase(it);
      }
    }
    std::cout << "ok" << std::endl;
  }
  return 0;
}
