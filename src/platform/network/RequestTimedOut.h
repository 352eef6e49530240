// What the user reads when a request to a service got no answer within its time-out. Qt
// ends such a request as "Operation canceled", which reads as if the user had stopped it.
#pragma once

namespace kd::platform {

inline constexpr const char* kRequestTimedOut = "The request timed out.";

}  // namespace kd::platform
