// What a usage reader answers: a reading, or why there is none.
#pragma once

#include "records/Reading.h"

#include <functional>
#include <variant>

namespace kd {

enum class UsageFailure {
  signedOut,    // the account is signed out
  unavailable,  // no figures could be read
};

using UsageAnswer = std::variant<Reading, UsageFailure>;
// Called once on the main thread with the answer.
using UsageDone = std::function<void(const UsageAnswer&)>;

}  // namespace kd
