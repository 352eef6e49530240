// A stand-in music player for tests: takes Apple events at its own pid and answers each
// get-data event by the object it names, written as a path: an application property by
// its code ("pPlS"), a property of the current track after "pTrk." ("pTrk.pnam"), the
// artwork element by class and index ("pTrk.cArt[1].pRaw"). It prints "get <path>" for
// each event before answering, and "ready" once it serves.
//
// The script file named by its argument is read at each event: one line per answer,
// "<path> <answer>", where the answer is "text <the rest of the line>", "enum <code>",
// "real <number>", "data <file whose bytes are sent>", "msng" (a missing value), "null",
// "errn <n>" or "hangup" (no reply), optionally preceded by "slow <ms>". The n-th event
// for a path takes the n-th line of that path, the last line repeating; a path without a
// line gets error −1728. A changed script starts the counts afresh.
#include "platform/AppleEvents.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using kd::platform::AEDesc;
using kd::platform::fourCharCode;

std::string pathOf(const AEDesc& specifier) {
  const AEDesc* from = specifier.field(fourCharCode("from"));
  const AEDesc* form = specifier.field(fourCharCode("form"));
  const AEDesc* want = specifier.field(fourCharCode("want"));
  const AEDesc* key = specifier.field(fourCharCode("seld"));
  if (specifier.type != kd::platform::kTypeObjectSpecifier || !from || !form || !want || !key) return "?";
  std::string container = from->type == kd::platform::kTypeNull ? std::string() : pathOf(*from) + ".";
  if (form->asCode() == fourCharCode("prop") && want->asCode() == fourCharCode("prop") && key->asCode()) {
    return container + kd::platform::fourCharText(*key->asCode());
  }
  if (form->asCode() == fourCharCode("indx") && want->asCode() && key->asInteger()) {
    return container + kd::platform::fourCharText(*want->asCode()) + "[" + std::to_string(*key->asInteger()) + "]";
  }
  return "?";
}

std::string readAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The answer to the n-th event for `path`; none: hang up.
std::optional<AEDesc::Record> answer(const std::string& script, const std::string& path, int n) {
  std::istringstream lines(script);
  std::string line, chosen;
  for (int seen = 0; std::getline(lines, line);) {
    if (line.rfind(path + " ", 0) != 0) continue;
    chosen = line.substr(path.size() + 1);
    if (seen++ == n) break;
  }
  if (chosen.empty()) return AEDesc::Record{{kd::platform::kKeyErrorNumber, AEDesc::integer(-1728)}};
  std::istringstream words(chosen);
  std::string kind;
  words >> kind;
  if (kind == "slow") {
    int ms = 0;
    words >> ms >> kind;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  const auto result = [](AEDesc desc) { return AEDesc::Record{{kd::platform::kKeyDirectObject, std::move(desc)}}; };
  std::string rest;
  std::getline(words >> std::ws, rest);
  if (kind == "text") return result(AEDesc::text(rest));
  if (kind == "enum" && rest.size() == 4) {
    kd::platform::FourCharCode code = 0;
    for (const char c : rest) code = code * 256 + std::uint8_t(c);
    return result(AEDesc::enumeration(code));
  }
  if (kind == "real") return result(AEDesc::real(std::stod(rest)));
  if (kind == "data") {
    const std::string bytes = readAll(rest);
    return result(AEDesc::data(AEDesc::Data(bytes.begin(), bytes.end())));
  }
  if (kind == "msng") return result(AEDesc::typeCode(fourCharCode("msng")));
  if (kind == "null") return result(AEDesc::null());
  if (kind == "errn") return AEDesc::Record{{kd::platform::kKeyErrorNumber, AEDesc::integer(std::stoi(rest))}};
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string scriptPath = argv[1];
  kd::platform::AppleEventEndpoint endpoint(::getpid());
  std::printf("ready\n");
  std::fflush(stdout);
  std::string script;
  std::map<std::string, int> counts;
  for (;;) {
    endpoint.serveOne([&](const kd::platform::AppleEvent& event) -> std::optional<AEDesc::Record> {
      const AEDesc* object = nullptr;
      for (const auto& field : event.parameters) {
        if (field.keyword == kd::platform::kKeyDirectObject) object = &field.desc;
      }
      const std::string path =
          event.eventClass == fourCharCode("core") && event.eventID == fourCharCode("getd") && object ? pathOf(*object)
                                                                                                      : "?";
      std::printf("get %s\n", path.c_str());
      std::fflush(stdout);
      if (std::string now = readAll(scriptPath); now != script) {
        script = std::move(now);
        counts.clear();
      }
      return answer(script, path, counts[path]++);
    });
  }
}
