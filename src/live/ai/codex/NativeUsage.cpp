/*
 * Asks a child app server three questions and turns its answers into a usage reading or a failure.
 * codexReading finds the executable, runs the requests in order over one Exchange, and passes the
 * account and limits to readingFrom, which collects the windows in Limits. One deadline, one stop
 * token and one output buffer serve all three requests. Failures of the exchange travel as Failed
 * and end in codexReading; parser and system errors pass through it to codexReader, which reports
 * them as unavailable. codexReader blocks a pool thread for the exchange and posts the answer to
 * the application's thread.
 */
#include "live/ai/codex/NativeUsage.h"

#include "json/JsonFile.h"
#include "live/ai/codex/AppServerChild.h"
#include "platform/ReaderPools.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>
#include <boost/json/object.hpp>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace kd::NativeUsage {

namespace {

using Clock = std::chrono::steady_clock;

// Ends the reading with `failure` from anywhere inside the exchange.
struct Failed {
  Failure failure;
};

// The largest buffer still accepted, in bytes. Reading happens only while the buffer holds no line
// feed, so this bounds an unfinished line: the 2,000,000th byte ends the reading.
constexpr std::size_t kMostBuffered = 1'999'999;
// A poll does not wake for the stop token, so this cap bounds how long a stop request goes
// unnoticed.
constexpr std::chrono::milliseconds kLongestPoll{500};

// The bundle's tool: the one of the command-line application inside it first.
std::optional<std::string> toolIn(const QUrl& app) {
  const QString resources = app.toLocalFile() + "/Contents/Resources/";
  for (const char* relative : {"codex-cli/CodexCLI.app/Contents/MacOS/codex", "codex"}) {
    const QFileInfo tool(resources + relative);
    // A folder can carry the executable bit too, hence the check for a file.
    if (tool.isFile() && tool.isExecutable()) return tool.filePath().toStdString();
  }
  return std::nullopt;
}

// The result points into `object` and is valid only as long as that is; null when the member is
// missing or of another type.
const JsonObject* objectMember(const JsonObject& object, std::string_view key) {
  const JsonValue* value = findKey(object, key);
  return value ? value->if_object() : nullptr;
}

std::optional<std::string> textMember(const JsonObject& object, std::string_view key) {
  const JsonValue* value = findKey(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return std::string(value->get_string());
}

// A number held as a double gives none, so an id of 1.5 matches no request. Unsigned values pass
// only up to INT64_MAX, which keeps the cast exact.
std::optional<std::int64_t> integerMember(const JsonObject& object, std::string_view key) {
  const JsonValue* value = findKey(object, key);
  if (!value) return std::nullopt;
  if (value->is_int64()) return value->get_int64();
  if (value->is_uint64() && value->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
    return static_cast<std::int64_t>(value->get_uint64());
  }
  return std::nullopt;
}

std::optional<double> numberMember(const JsonObject& object, std::string_view key) {
  const JsonValue* value = findKey(object, key);
  if (!value || !value->is_number()) return std::nullopt;
  return value->to_number<double>();
}

// One line of the tool's output. The tool writes objects; a top level that is neither an
// object nor an array is refused like any other text that is not JSON.
JsonValue parseLine(std::string_view line) {
  JsonValue value = parseJson(line);
  if (!value.is_object() && !value.is_array())
    throw JsonError("not valid JSON (the top level is not an object or array)");
  return value;
}

// The exchange with one app server: requests written one at a time, answers cut from one
// buffer of its output, all under one deadline.
class Exchange {
 public:
  // Members initialize in declaration order, so the child starts first, and a failed start throws
  // out of this constructor.
  Exchange(const std::string& tool, Clock::time_point deadline, std::stop_token stop)
      : child_(tool), deadline_(deadline), stop_(std::move(stop)) {}

  // Sends request `id` and returns its result; skips lines that answer something else.
  JsonObject call(std::int64_t id, std::string_view method, const std::function<void(JsonWriter&)>& params) {
    JsonWriter request;
    request.beginObject();
    request.key("jsonrpc");
    request.string("2.0");
    request.key("id");
    request.integer(id);
    request.key("method");
    request.string(method);
    request.key("params");
    params(request);
    request.endObject();
    std::string bytes = request.take();
    // The line feed ends the message for the peer, which reads one request per line.
    bytes += '\n';
    child_.write(bytes);

    while (Clock::now() < deadline_ && !stop_.stop_requested()) {
      // Lines already buffered are used up before reading again: poll reports only what is still
      // in the pipe, so waiting first could sit out the deadline with the answer in hand.
      if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
        const JsonValue value = parseLine(std::string_view(buffer_).substr(0, end));
        // Erased only after parsing, because the parsed view points into the buffer. Whatever
        // follows the line feed stays for the next round or the next call.
        buffer_.erase(0, end + 1);
        if (std::optional<JsonObject> result = answer(value, id)) return std::move(*result);
        continue;
      }
      readSome();
    }
    // Reached at the deadline and on a stop request alike.
    throw Failed{Failure::unavailable};
  }

 private:
  // The result `value` carries for request `id`; none when it answers something else.
  static std::optional<JsonObject> answer(const JsonValue& value, std::int64_t id) {
    const JsonObject* object = value.if_object();
    // A missing or non-integer id compares unequal to `id`, so notifications and an id of "2" are
    // skipped, as are arrays.
    if (!object || integerMember(*object, "id") != id) return std::nullopt;
    const JsonObject* result = objectMember(*object, "result");
    // The id matched, so no better answer will follow: an error answer or a result that is no
    // object ends the reading.
    if (!result) throw Failed{Failure::unavailable};
    return *result;
  }

  // Waits for output until the deadline, at most half a second, and buffers what came.
  void readSome() {
    // Rounded up, so that a remaining 0.4 ms waits 1 ms instead of polling with zero in a busy
    // loop.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
    pollfd entry{child_.output(), POLLIN, 0};
    // The lower bound matters because poll takes a negative timeout as waiting forever. With 10 s
    // left this waits 500 ms, with 120 ms left 120 ms, and past the deadline not at all.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::clamp(left, {}, kLongestPoll).count()));
    // Nothing arrived or a signal interrupted; the loop in call checks deadline and stop before
    // waiting again.
    if (ready == 0 || (ready < 0 && errno == EINTR)) return;
    if (ready < 0 || (entry.revents & POLLIN) == 0) throw Failed{Failure::unavailable};
    char chunk[8192];
    const ssize_t count = ::read(child_.output(), chunk, sizeof chunk);
    // Zero is the end of the output: no further answer can come.
    if (count <= 0) throw Failed{Failure::unavailable};
    if (buffer_.size() + static_cast<std::size_t>(count) > kMostBuffered) throw Failed{Failure::unavailable};
    buffer_.append(chunk, static_cast<std::size_t>(count));
  }

  AppServerChild child_;
  Clock::time_point deadline_;
  std::stop_token stop_;
  // Output not yet consumed, kept between calls since one read may bring several lines.
  std::string buffer_;
};

void emptyParams(JsonWriter& w) {
  w.beginObject();
  w.endObject();
}

void clientInfo(JsonWriter& w) {
  w.beginObject();
  w.key("clientInfo");
  w.beginObject();
  w.key("name");
  w.string("kaleidrop");
  w.key("version");
  w.string("1.2");
  w.endObject();
  w.endObject();
}

// The limits of one reading, the main limit's weekly window among them.
struct Limits {
  std::vector<UsageLimit> list;
  // A copy of the entry in the list; none when the main limit has no window of 10080 minutes.
  std::optional<UsageLimit> main;

  // Appends the windows of `limit` that pass; without a prefix they are the main
  // limit's, and its weekly window (the later one of two) becomes the main limit.
  void add(const JsonObject& limit, const std::optional<std::string>& prefix) {
    struct Key {
      std::string_view name;
      std::string_view label;  // without a known duration
    };
    // The order fixes the order of the list, and lets a weekly secondary window replace a weekly
    // primary one as the main limit.
    for (const Key key : {Key{"primary", "Primary"}, Key{"secondary", "Secondary"}}) {
      const JsonObject* window = objectMember(limit, key.name);
      if (!window) continue;
      const std::optional<double> used = numberMember(*window, "usedPercent");
      // Both ends are included: 0 and 100 pass, while -1 and 100.5 drop the window.
      if (!used || !(*used >= 0 && *used <= 100)) continue;
      const std::optional<std::int64_t> minutes = integerMember(*window, "windowDurationMins");
      // A missing or other duration, such as 60, falls back to the key's label, "Primary" or
      // "Secondary".
      const std::string label(minutes == 300     ? "Session"
                              : minutes == 1440  ? "Daily"
                              : minutes == 10080 ? "Weekly"
                                                 : key.label);
      // The id joins prefix and key without a separator: "mainprimary" for the main limit,
      // "Beeprimary" for one named "Bee", whose daily window is called "Bee · Daily".
      UsageLimit entry{.id = prefix.value_or("main") + std::string(key.name),
                       .name = prefix ? *prefix + " · " + label : label,
                       .percent = *used,
                       .reset = resetAt(*window)};
      // Copied before the next line moves the entry away.
      if (!prefix && minutes == 10080) main = entry;
      list.push_back(std::move(entry));
    }
  }

 private:
  static std::optional<QDateTime> resetAt(const JsonObject& window) {
    const std::optional<double> seconds = numberMember(window, "resetsAt");
    return seconds ? resetAtEpochSeconds(*seconds) : std::nullopt;
  }
};

Reading readingFrom(const JsonObject& account, const JsonObject& rateLimits, const std::string& accountID) {
  const JsonObject* main = objectMember(rateLimits, "rateLimits");
  // The main limit is required, even when other limits would have figures.
  if (!main) throw Failed{Failure::unavailable};
  Limits limits;
  limits.add(*main, std::nullopt);
  // One member that is no object discards the whole map and leaves the main windows; get_object
  // below relies on this check.
  if (const JsonObject* byId = objectMember(rateLimits, "rateLimitsByLimitId");
      byId && std::all_of(byId->begin(), byId->end(), [](const auto& entry) { return entry.value().is_object(); })) {
    const std::string mainId = textMember(*main, "limitId").value_or("codex");
    std::vector<std::string> keys;
    for (const auto& entry : *byId) keys.emplace_back(entry.key());
    // Sorted by key, so the order of the tiles' limits does not depend on the order the peer wrote
    // them in.
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) {
      // The main limit's windows are in the list already; adding its entry here would show them
      // twice.
      if (key == mainId) continue;
      const JsonObject& entry = byId->at(key).get_object();
      limits.add(entry, textMember(entry, "limitName").value_or(key));
    }
  }
  if (limits.list.empty()) throw Failed{Failure::unavailable};
  // The headline percentage and reset come from the weekly main window alone, so both can be empty
  // while the list has entries.
  return Reading{.id = accountID,
                 .percent = limits.main ? std::optional(limits.main->percent) : std::nullopt,
                 .reset = limits.main ? limits.main->reset : std::nullopt,
                 .fetchedAt = QDateTime::currentDateTimeUtc(),
                 .limits = std::move(limits.list),
                 .email = textMember(account, "email")};
}

}  // namespace

UsageAnswer codexReading(const QUrl& app, const std::string& accountID, std::chrono::milliseconds deadline,
                         const std::stop_token& stop) {
  const std::optional<std::string> tool = toolIn(app);
  if (!tool) return Failure::unavailable;
  try {
    // The deadline is fixed before the child starts, so the launch counts against it. Leaving the
    // try block destroys the exchange and with it the child, whichever way it ends.
    Exchange exchange(*tool, Clock::now() + deadline, stop);
    exchange.call(1, "initialize", clientInfo);
    const JsonObject accountResult = exchange.call(2, "account/read", emptyParams);
    // Points into accountResult, which therefore has to outlive the use in readingFrom.
    const JsonObject* account = objectMember(accountResult, "account");
    if (!account) return Failure::signedOut;
    return readingFrom(*account, exchange.call(3, "account/rateLimits/read", emptyParams), accountID);
  } catch (const Failed& failed) {
    return failed.failure;
  }
}

// The returned function keeps a reference to `pools`, which must outlive it.
std::function<void(const QUrl&, const std::string&, UsageDone)> codexReader(platform::ReaderPools& pools,
                                                                            std::chrono::milliseconds deadline) {
  return [&pools, deadline](const QUrl& app, const std::string& accountID, UsageDone done) {
    pools.toolReadings().start([app, accountID, deadline, stop = pools.stopping(), done = std::move(done)]() mutable {
      // Stays as it is when codexReading throws, so `done` still gets an answer.
      UsageAnswer answer = Failure::unavailable;
      try {
        answer = codexReading(app, accountID, deadline, stop);
      } catch (const std::exception&) {
        // The tool could not be started or spoke no JSON: no figures either way.
      }
      // Queued on the application object, so `done` runs from its thread's event loop and not on
      // the pool thread.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [done = std::move(done), answer = std::move(answer)] { done(answer); },
          Qt::QueuedConnection);
    });
  };
}

}  // namespace kd::NativeUsage
