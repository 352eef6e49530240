// A stand-in Chrome for tests: takes Apple events at its own pid, writes each one to its
// output as "event <hex of the request's descriptor>", and answers as the first line
// of the script file named by its argument says at that moment. The line is a list of
// words: "errn <n>" (an error number), "true" or "false" (the direct parameter),
// "text" (a direct parameter of text), "sleep" (wait a second before answering);
// "nothing" or an empty line answers with no parameters. It prints "ready" once it
// serves.
#include "platform/AppleEvents.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using kd::platform::AEDesc;

std::string hex(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t b : bytes) {
    text.push_back(digits[b >> 4]);
    text.push_back(digits[b & 15]);
  }
  return text;
}

AEDesc::Record answer(const std::string& scriptPath) {
  std::ifstream script(scriptPath);
  std::string line;
  std::getline(script, line);
  std::istringstream words(line);
  AEDesc::Record reply;
  std::string word;
  while (words >> word) {
    if (word == "errn") {
      int number = 0;
      words >> number;
      reply.push_back({kd::platform::kKeyErrorNumber, AEDesc::integer(number)});
    } else if (word == "true" || word == "false") {
      reply.push_back({kd::platform::kKeyDirectObject, AEDesc::boolean(word == "true")});
    } else if (word == "text") {
      reply.push_back({kd::platform::kKeyDirectObject, AEDesc::text("true")});
    } else if (word == "sleep") {
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }
  return reply;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string scriptPath = argv[1];
  kd::platform::AppleEventEndpoint endpoint(::getpid());
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    endpoint.serveOne([&](const kd::platform::AppleEvent& event) -> std::optional<AEDesc::Record> {
      std::printf("event %s\n", hex(kd::platform::encodeDescriptor(kd::platform::appleEventDescriptor(event))).c_str());
      std::fflush(stdout);
      return answer(scriptPath);
    });
  }
}
