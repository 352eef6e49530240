// The stand-in Chrome (FakeChrome.cpp) run as a child of the test, in this test
// program's stand-in system folder: the test scripts its answer and reads back the
// events it received.
#pragma once

#include "dock/testing/ChildProcess.h"
#include "dock/testing/RuntimeFolder.h"
#include "platform/AppleEvents.h"
#include "testing/TestFolder.h"

#include <chrono>
#include <optional>
#include <string>

namespace kd::testing {

class FakeChromeProcess {
 public:
  FakeChromeProcess()
      : script_(folder_.write("script", "")),
        child_({{KD_FAKE_CHROME, script_}, processRuntimeFolder().environment(), -1, -1, true}) {
    if (child_.readLine() != "ready") ADD_FAILURE() << "the stand-in Chrome did not start";
  }

  std::int32_t pid() const { return child_.pid(); }
  // What the next events are answered with (FakeChrome.cpp's words).
  void answer(const std::string& words) const { writeFile(script_, QByteArray::fromStdString(words + "\n")); }
  // The next event received within `timeout`; none when none came.
  std::optional<platform::AppleEvent> nextEvent(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const std::optional<std::string> line = child_.readLine(timeout);
    if (!line || !line->starts_with("event ")) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 6; i + 1 < line->size(); i += 2) {
      bytes.push_back(std::uint8_t(std::stoi(line->substr(i, 2), nullptr, 16)));
    }
    const std::optional<platform::AEDesc> desc = platform::decodeDescriptor(bytes);
    return desc ? platform::appleEventFrom(*desc) : std::nullopt;
  }

 private:
  TestFolder folder_;
  std::string script_;
  ChildProcess child_;
};

}  // namespace kd::testing
