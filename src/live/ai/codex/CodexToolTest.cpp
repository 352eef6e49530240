// The usage reader against the real Codex tool, which scripts/install-deps installs.
#include "json/JsonFile.h"
#include "live/ai/codex/NativeUsage.h"
#include "live/ai/testing/ProcessGroup.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <boost/json/object.hpp>

#include <sstream>

namespace kd {
namespace {

using namespace std::chrono_literals;

TEST(CodexTool, ReadingsWithoutASignedInChatAccount) {
  ASSERT_TRUE(QFileInfo(KD_CODEX_TOOL).isExecutable())
      << "The Codex tool is missing at " KD_CODEX_TOOL ": run scripts/install-deps.";
  struct Case {
    const char* name;
    QByteArray auth;  // the tool's auth.json; empty: none
    std::vector<std::string> methods;
    UsageFailure outcome;
  };
  const Case cases[] = {
      // The tool answers "account": null.
      {"no account", {}, {"initialize", "account/read"}, UsageFailure::signedOut},
      // An API key is an account without rate limits: the tool answers the third request
      // with an error.
      {"an API key",
       R"({"OPENAI_API_KEY":"sk-kaleidrop-test"})",
       {"initialize", "account/read", "account/rateLimits/read"},
       UsageFailure::unavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::TestFolder folder;
    QDir().mkpath(QString::fromStdString(folder.file("home")));
    QDir().mkpath(QString::fromStdString(folder.file("codex-home")));
    if (!c.auth.isEmpty()) folder.write("codex-home/auth.json", c.auth);
    const testing::ScopedEnvironment home("HOME", QByteArray::fromStdString(folder.file("home")));
    const testing::ScopedEnvironment codexHome("CODEX_HOME", QByteArray::fromStdString(folder.file("codex-home")));
    // The bundle's tool is the installed one behind a shell that logs what it is sent.
    // The shell waits for its pipeline when asked to terminate, so each process of the
    // tree is reaped by its own parent.
    folder.writeProgram(
        "Codex.app/Contents/Resources/codex-logged",
        QByteArray::fromStdString("#!/bin/sh\necho $$ > '" + folder.file("pid") + "'\ntrap : TERM\ntee -a '" +
                                  folder.file("stdin.log") + "' | '" KD_CODEX_TOOL "' \"$@\"\n"));
    ASSERT_TRUE(QFile::link("codex-logged", QString::fromStdString(folder.file("Codex.app/Contents/Resources/codex"))));

    const auto start = std::chrono::steady_clock::now();
    const UsageAnswer answer =
        NativeUsage::codexReading(QUrl::fromLocalFile(QString::fromStdString(folder.file("Codex.app"))), "ID");
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(std::holds_alternative<UsageFailure>(answer));
    EXPECT_EQ(std::get<UsageFailure>(answer), c.outcome);
    EXPECT_LT(took, NativeUsage::kDeadline / 2);

    QFile log(QString::fromStdString(folder.file("stdin.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    std::istringstream lines(log.readAll().toStdString());
    std::vector<std::string> methods;
    for (std::string line; std::getline(lines, line);) {
      methods.emplace_back(parseJson(line).as_object().at("method").as_string());
    }
    EXPECT_EQ(methods, c.methods);

    QFile pid(QString::fromStdString(folder.file("pid")));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    EXPECT_EQ(testing::groupLeftAfter(pid.readAll().trimmed().toInt(), 10s), std::vector<std::string>());
  }
}

}  // namespace
}  // namespace kd
