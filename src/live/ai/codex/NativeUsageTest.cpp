#include "live/ai/codex/NativeUsage.h"

#include "json/JsonFile.h"
#include "live/ai/codex/AppServerChild.h"
#include "live/ai/testing/AssistantTileScene.h"
#include "live/ai/testing/ProcessGroup.h"
#include "platform/ReaderPools.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QThreadPool>
#include <boost/json/serialize.hpp>

#include <sys/prctl.h>
#include <sys/wait.h>

#include <sstream>

namespace kd {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kInitialized = R"({"id":1,"result":{"userAgent":"peer"}})";
const std::string kSignedIn = R"({"id":2,"result":{"account":{"type":"chatgpt","email":"ada@example.com"}}})";
const std::string kWeekly =
    R"({"id":3,"result":{"rateLimits":{"primary":{"usedPercent":40,"windowDurationMins":10080}}}})";

// The script lines that answer one request with `lines`, written together.
std::string answer(const std::vector<std::string>& lines) {
  std::string text = "read\nwrite ";
  for (const std::string& line : lines) text += line + "\\n";
  return text + "\n";
}

std::string peerScript(const std::string& rateLimits = kWeekly, const std::string& account = kSignedIn) {
  return answer({kInitialized}) + answer({account}) + answer({rateLimits});
}

// A bundle whose tool is the scripted app server following `script`.
class PeerBundle {
 public:
  explicit PeerBundle(const std::string& script, const std::string& tool = "Contents/Resources/codex") {
    addTool(tool, script);
  }

  // Puts a tool following `script` at `relative` inside the bundle.
  void addTool(const std::string& relative, const std::string& script) {
    const std::string scriptPath =
        folder_.write("script-" + std::to_string(tools_++), QByteArray::fromStdString(script));
    // The shell notes the tool's process id before the sanitized server takes its second to
    // start, so a reading that gives up sooner still leaves the group to look at.
    folder_.writeProgram(
        "Codex.app/" + relative,
        QByteArray::fromStdString("#!/bin/sh\necho $$ >> '" + log() + ".pids'\nexec '" KD_SCRIPTED_APP_SERVER "' '" +
                                  scriptPath + "' '" + log() + "' \"$@\"\n"));
  }

  QUrl app() const { return QUrl::fromLocalFile(QString::fromStdString(folder_.file("Codex.app"))); }
  std::string log() const { return folder_.file("stdin.log"); }
  std::string logged() const {
    QFile file(QString::fromStdString(log()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
  // The app server's process id, then those of the children it forked.
  std::vector<pid_t> pids() const {
    std::vector<pid_t> result;
    QFile file(QString::fromStdString(log() + ".pids"));
    if (!file.open(QIODevice::ReadOnly)) return result;
    std::istringstream lines(file.readAll().toStdString());
    for (pid_t pid = 0; lines >> pid;) result.push_back(pid);
    return result;
  }

 private:
  testing::TestFolder folder_;
  int tools_ = 0;
};

// What a reading came to, as one line a table can hold.
std::string outcome(const std::function<UsageAnswer()>& read) {
  try {
    const UsageAnswer answer = read();
    if (const auto* failure = std::get_if<UsageFailure>(&answer)) {
      return *failure == UsageFailure::signedOut ? "signedOut" : "unavailable";
    }
    const Reading& reading = std::get<Reading>(answer);
    std::ostringstream text;
    text << "reading " << reading.id << " " << reading.email.value_or("-") << " " << reading.percent.value_or(-1);
    return text.str();
  } catch (const JsonError&) {
    return "parse error";
  }
}

// Nothing of the reading's process group is left, running or as a zombie.
void expectGroupGone(const PeerBundle& bundle) {
  ASSERT_FALSE(bundle.pids().empty());
  EXPECT_EQ(testing::groupLeftAfter(bundle.pids().front(), 10s), std::vector<std::string>());
}

TEST(CodexReading, RequestsGoOutAsThreeCompactLinesEachAfterTheLastAnswer) {
  const PeerBundle bundle(peerScript());
  ASSERT_EQ(outcome([&] { return NativeUsage::codexReading(bundle.app(), "ID", 10s); }),
            "reading ID ada@example.com 40");
  const std::string logged = bundle.logged();
  const char* expected[] = {
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"clientInfo":{"name":"kaleidrop","version":"1.2"}}})",
      R"({"jsonrpc":"2.0","id":2,"method":"account/read","params":{}})",
      R"({"jsonrpc":"2.0","id":3,"method":"account/rateLimits/read","params":{}})"};
  ASSERT_TRUE(logged.ends_with('\n')) << logged;
  std::istringstream lines(logged);
  std::string line;
  for (const char* request : expected) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(parseJson(line), parseJson(request)) << line;
    EXPECT_EQ(line, boost::json::serialize(parseJson(line))) << "not compact: " << line;
  }
  EXPECT_FALSE(std::getline(lines, line)) << "more than three requests: " << logged;
}

TEST(CodexReading, WhatThePeerAnswers) {
  const std::string notification = R"({"method":"remoteControl/status/changed","params":{}})";
  struct Case {
    const char* name;
    std::string script;
    std::string outcome;
    bool atDeadline = false;
  };
  const Case cases[] = {
      {"notifications, other ids and array lines are skipped",
       answer({notification, R"({"id":9,"result":{}})", "[1,2]", R"({"id":1.5,"result":{}})", kInitialized}) +
           answer({R"({"id":1,"result":{"account":null}})", kSignedIn}) + answer({"[]", notification, kWeekly}),
       "reading ID ada@example.com 40"},
      // Nothing more arrives after these writes: a reader that waited for more would reach
      // its deadline.
      {"lines read together are each taken without another wait",
       answer({notification, kInitialized}) + answer({kSignedIn, notification, kWeekly}) + "read\n",
       "reading ID ada@example.com 40"},
      {"an id given as text is no answer", answer({kInitialized}) + answer({R"({"id":"2","result":{"account":{}}})"}),
       "unavailable", true},
      {"an empty line", answer({kInitialized, ""}), "parse error"},
      {"a top level that is neither object nor array", answer({"42"}), "parse error"},
      {"text that is not JSON", answer({kInitialized}) + answer({"{\"id\":2,"}), "parse error"},
      {"2,000,000 bytes without a line feed", "read\nfill 2000000\n", "unavailable"},
      {"end of file", answer({kInitialized}) + "close\n", "unavailable"},
      {"no answer at all", "", "unavailable", true},
      {"account null", peerScript(kWeekly, R"({"id":2,"result":{"account":null}})"), "signedOut"},
      {"no account member", peerScript(kWeekly, R"({"id":2,"result":{}})"), "signedOut"},
      {"an error answer", peerScript(R"({"id":3,"error":{"code":-32600,"message":"no"}})"), "unavailable"},
      {"an account without e-mail", peerScript(kWeekly, R"({"id":2,"result":{"account":{"email":7}}})"),
       "reading ID - 40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PeerBundle bundle(c.script);
    const auto deadline = c.atDeadline ? 400ms : 10s;
    const auto start = Clock::now();
    EXPECT_EQ(outcome([&] { return NativeUsage::codexReading(bundle.app(), "ID", deadline); }), c.outcome);
    const auto took = Clock::now() - start;
    if (c.atDeadline) {
      EXPECT_GE(took, deadline);
    } else {
      EXPECT_LT(took, 5s);
    }
    expectGroupGone(bundle);
  }
}

TEST(CodexReading, TheToolOfTheBundle) {
  // Without a tool no process starts.
  const testing::TestFolder empty;
  const QUrl emptyFolder = QUrl::fromLocalFile(QString::fromStdString(empty.path()));
  EXPECT_EQ(outcome([&] { return NativeUsage::codexReading(emptyFolder, "ID", 10s); }), "unavailable");
  EXPECT_EQ(outcome([&] { return NativeUsage::codexReading(QUrl(), "ID", 10s); }), "unavailable");

  // With both, the command-line application's tool runs.
  PeerBundle bundle(peerScript(kWeekly, R"({"id":2,"result":{"account":null}})"));
  bundle.addTool("Contents/Resources/codex-cli/CodexCLI.app/Contents/MacOS/codex", peerScript());
  EXPECT_EQ(outcome([&] { return NativeUsage::codexReading(bundle.app(), "ID", 10s); }),
            "reading ID ada@example.com 40");

  // A file that is not executable is no tool.
  PeerBundle plain(peerScript());
  QFile(plain.app().toLocalFile() + "/Contents/Resources/codex").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(outcome([&] { return NativeUsage::codexReading(plain.app(), "ID", 10s); }), "unavailable");
  EXPECT_TRUE(plain.pids().empty());
}

// A tool that ignores the request to terminate, with a child of its own that does too,
// is killed with its whole group after the grace, and the tool is reaped.
TEST(CodexReading, ATreeThatIgnoresTerminationIsKilledAfterTheGrace) {
  // Adopted orphans come to this test, so the forked child's end can be read here.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const PeerBundle bundle("ignore-term\nfork\nstay\n" + peerScript());
  const auto start = Clock::now();
  EXPECT_EQ(outcome([&] { return NativeUsage::codexReading(bundle.app(), "ID", 10s); }),
            "reading ID ada@example.com 40");
  EXPECT_LT(Clock::now() - start, 5s) << "the reading waited for the tool";
  const std::vector<pid_t> pids = bundle.pids();
  ASSERT_EQ(pids.size(), 2U);
  // The child becomes ours once the tool is gone.
  std::optional<int> forked;
  for (const auto until = Clock::now() + 10s; !forked && Clock::now() < until; std::this_thread::sleep_for(10ms)) {
    int status = 0;
    if (::waitpid(pids[1], &status, WNOHANG) == pids[1]) forked = status;
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_TRUE(forked);
  EXPECT_TRUE(WIFSIGNALED(*forked) && WTERMSIG(*forked) == SIGKILL);
  expectGroupGone(bundle);
  EXPECT_GE(Clock::now() - start, AppServerChild::kGrace);
}

struct Window {
  std::string id;
  std::string name;
  double percent;
  std::optional<qint64> reset;
  bool operator==(const Window&) const = default;
};

void PrintTo(const Window& w, std::ostream* out) {
  *out << w.id << " \"" << w.name << "\" " << w.percent << " " << (w.reset ? std::to_string(*w.reset) : "-");
}

TEST(CodexReading, LimitWindows) {
  constexpr qint64 T = 1'767'225'600;
  struct Case {
    const char* name;
    std::string rateLimits;  // the result of the third request
    std::vector<Window> windows;
    std::optional<double> percent;
    std::optional<qint64> reset;
  };
  const Case cases[] = {
      {"main windows, then the others by identifier",
       R"({"rateLimits":{"primary":{"usedPercent":12.5,"windowDurationMins":300},
                         "secondary":{"usedPercent":40,"windowDurationMins":10080,"resetsAt":1767225600}},
           "rateLimitsByLimitId":{"codex":{"primary":{"usedPercent":99,"windowDurationMins":10080}},
                                  "b":{"limitName":"Bee","primary":{"usedPercent":5,"windowDurationMins":1440}},
                                  "a":{"primary":{"usedPercent":10,"windowDurationMins":10080}}}})",
       {{"mainprimary", "Session", 12.5, {}},
        {"mainsecondary", "Weekly", 40, T},
        {"aprimary", "a · Weekly", 10, {}},
        {"Beeprimary", "Bee · Daily", 5, {}}},
       40,
       T},
      {"percentages from 0 to 100 pass",
       R"({"rateLimits":{"primary":{"usedPercent":100,"windowDurationMins":10080,"resetsAt":1767225600},
                         "secondary":{"usedPercent":100.5,"windowDurationMins":10080}},
           "rateLimitsByLimitId":{"x":{"primary":{"usedPercent":-1},"secondary":{"usedPercent":0}}}})",
       {{"mainprimary", "Weekly", 100, T}, {"xsecondary", "x · Secondary", 0, {}}},
       100,
       T},
      {"one member that is no object leaves only the main windows",
       R"({"rateLimits":{"primary":{"usedPercent":1,"windowDurationMins":60}},
           "rateLimitsByLimitId":{"a":{"primary":{"usedPercent":2}},"b":null}})",
       {{"mainprimary", "Primary", 1, {}}},
       {},
       {}},
      {"the main limit's own identifier is skipped; of two weekly windows the second counts",
       R"({"rateLimits":{"limitId":"b","primary":{"usedPercent":20,"windowDurationMins":10080},
                         "secondary":{"usedPercent":30,"windowDurationMins":10080,"resetsAt":1767225600.5}},
           "rateLimitsByLimitId":{"b":{"primary":{"usedPercent":2}},"codex":{"secondary":{"usedPercent":3,"windowDurationMins":"300"}}}})",
       {{"mainprimary", "Weekly", 20, {}},
        {"mainsecondary", "Weekly", 30, T},
        {"codexsecondary", "codex · Secondary", 3, {}}},
       30,
       T},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line = R"({"id":3,"result":)" + c.rateLimits + "}";
    std::erase(line, '\n');
    const PeerBundle bundle(peerScript(line));
    const UsageAnswer answer = NativeUsage::codexReading(bundle.app(), "ID", 10s);
    ASSERT_TRUE(std::holds_alternative<Reading>(answer));
    const Reading& reading = std::get<Reading>(answer);
    std::vector<Window> windows;
    for (const UsageLimit& limit : reading.limits) {
      windows.push_back({limit.id, limit.name, limit.percent,
                         limit.reset ? std::optional(limit.reset->toSecsSinceEpoch()) : std::nullopt});
      EXPECT_FALSE(limit.countText);
    }
    EXPECT_EQ(windows, c.windows);
    EXPECT_EQ(reading.percent, c.percent);
    EXPECT_EQ(reading.reset ? std::optional(reading.reset->toSecsSinceEpoch()) : std::nullopt, c.reset);
    EXPECT_LE(std::abs(reading.fetchedAt.secsTo(QDateTime::currentDateTimeUtc())), 10);
  }
  // Without a window that passes, or without the main limit, there is no reading.
  for (const char* result : {R"({"rateLimits":{"primary":{"usedPercent":"5"}}})",
                             R"({"rateLimitsByLimitId":{"a":{"primary":{"usedPercent":5}}}})", "{}"}) {
    SCOPED_TRACE(result);
    const PeerBundle bundle(peerScript(R"({"id":3,"result":)" + std::string(result) + "}"));
    EXPECT_EQ(outcome([&] { return NativeUsage::codexReading(bundle.app(), "ID", 10s); }), "unavailable");
  }
}

// Readings whose tool never answers hold threads of their own: on a machine of two
// cores, two hanging readings leave Qt's pool free, and another tile's pass runs at once.
TEST(CodexReading, HungReadingsDoNotHoldUpAnotherTilesPass) {
  QThreadPool& global = *QThreadPool::globalInstance();
  const int threads = global.maxThreadCount();
  global.setMaxThreadCount(2);
  testing::TestFolder folder;
  folder.writeProgram("Codex.app/Contents/Resources/codex", "#!/bin/sh\nexec sleep 60\n");
  const QUrl app = QUrl::fromLocalFile(QString::fromStdString(folder.file("Codex.app")));
  platform::ReaderPools pools;
  const auto read = NativeUsage::codexReader(pools, 3s);
  int answered = 0;
  for (int i = 0; i < 2; ++i) read(app, "ID", [&answered](const UsageAnswer&) { ++answered; });

  testing::AssistantTileScene scene;
  scene.start();
  EXPECT_EQ(answered, 0) << "the readings still hang";
  EXPECT_FALSE(scene.questions.empty()) << "the pass asked its detector";
  QTRY_COMPARE_WITH_TIMEOUT(answered, 2, 20000);
  global.setMaxThreadCount(threads);
}

// At quit the pools stop: a reading whose tool never answers gives up at once, long
// before its deadline, and its tool's group ends.
TEST(CodexReading, AReadingGivesUpWhenItsPoolsStop) {
  const PeerBundle bundle("read\nstay\n");
  platform::ReaderPools pools;
  std::string answered;
  NativeUsage::codexReader(pools)(
      bundle.app(), "ID", [&answered](const UsageAnswer& answer) { answered = outcome([&answer] { return answer; }); });
  QTRY_VERIFY_WITH_TIMEOUT(bundle.logged().find("initialize") != std::string::npos, 10000);
  EXPECT_TRUE(pools.stop(5s)) << "the reading waited for its deadline";
  QTRY_VERIFY(answered == "unavailable");
  expectGroupGone(bundle);
}

// The tile's refresh shows a tool that speaks no JSON as unavailable usage.
TEST(CodexReading, TheRefreshShowsAParseErrorAsUnavailable) {
  testing::AssistantTileScene scene(Product::chat, false, "Codex");
  // A whole bundle, so that the tile finds it installed under its own name.
  const testing::TestFolder& folder = scene.scene.folder;
  folder.write("Applications/Codex.app/Contents/Info.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.openai.codex</string>"
               "<key>CFBundleExecutable</key><string>Codex</string></dict></plist>");
  folder.writeProgram("Applications/Codex.app/Contents/MacOS/Codex", "#!/bin/sh\n");
  const std::string script = folder.write("script", QByteArray::fromStdString(answer({kInitialized}) + answer({""})));
  folder.writeProgram("Applications/Codex.app/Contents/Resources/codex",
                      QByteArray::fromStdString("#!/bin/sh\nexec '" KD_SCRIPTED_APP_SERVER "' '" + script + "' '" +
                                                folder.file("stdin.log") + "' \"$@\"\n"));
  scene.parts.codexReading = NativeUsage::codexReader(scene.scene.system.readers, 10s);
  scene.start();
  for (const auto until = Clock::now() + 10s; scene.store.status.empty() && Clock::now() < until;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(scene.store.status, "Codex usage unavailable.");
  // The tool was asked for the account, whose answer was the empty line.
  QFile log(QString::fromStdString(folder.file("stdin.log")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("account/read"));
  EXPECT_FALSE(scene.store.signIn);
  EXPECT_FALSE(scene.store.reading);
}

}  // namespace
}  // namespace kd
