// Feeds arbitrary bytes to the Apple-event decoder, as a request reaches a target and a
// reply reaches the sender: a descriptor, then the event or reply it may hold. Anything
// decoded must encode back to the same bytes.
#include "platform/AppleEventDescriptor.h"
#include "platform/AppleEvents.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::optional<kd::platform::AEDesc> desc = kd::platform::decodeDescriptor(bytes);
  if (!desc) return 0;
  const std::vector<std::uint8_t> again = kd::platform::encodeDescriptor(*desc);
  if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
  if (const auto event = kd::platform::appleEventFrom(*desc)) {
    if (kd::platform::appleEventFrom(kd::platform::appleEventDescriptor(*event)) != event) std::abort();
  }
  kd::platform::replyParameters(*desc);
  return 0;
}
