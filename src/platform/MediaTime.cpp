#include "platform/MediaTime.h"

#include <chrono>

namespace kd::platform {

double mediaTime() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace kd::platform
