// The chat product's usage, read from the Codex tool inside its application bundle: one
// short-lived app server per reading, asked three questions over newline-delimited
// JSON-RPC on its standard input and output.
#pragma once

#include "live/ai/records/UsageAnswer.h"

#include <QUrl>

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>

namespace kd::platform {
class ReaderPools;
}  // namespace kd::platform

namespace kd::NativeUsage {

using Failure = UsageFailure;

// The one deadline of a reading, from the launch of the tool to its last answer.
inline constexpr std::chrono::milliseconds kDeadline{20000};

// Reads the usage of the account signed in to the tool of the bundle `app`, as a
// reading whose id is `accountID`; blocks the calling thread until the exchange ends.
// Answers signedOut when the tool has no account, unavailable when the bundle holds no
// tool or the exchange gives no figures, and unavailable within half a second of a
// request on `stop`. Throws std::system_error when the tool cannot be started or
// written to, JsonError for an answer line that is not JSON.
UsageAnswer codexReading(const QUrl& app, const std::string& accountID, std::chrono::milliseconds deadline = kDeadline,
                         const std::stop_token& stop = {});

// The reader the AI tiles call: codexReading on the tool readings of `pools`, its answer
// handed to `done` on the main thread, an error of the system or of the parser as
// unavailable. The exchange runs to its end even when nobody waits for the answer any
// more, and gives up when the pools stop.
std::function<void(const QUrl& app, const std::string& accountID, UsageDone done)> codexReader(
    platform::ReaderPools& pools, std::chrono::milliseconds deadline = kDeadline);

}  // namespace kd::NativeUsage
