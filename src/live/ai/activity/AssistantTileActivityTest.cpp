// The AI tile with the real detector: a Codex tile follows the log its client's codex
// process holds, a Claude tile its stand-in window tree.
#include "live/ai/activity/ActivityDetector.h"

#include "live/ai/activity/testing/CodexClient.h"
#include "live/ai/testing/AssistantTileScene.h"
#include "testing/TestFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kd {
namespace {

using testing::AssistantTileScene;

// Adds at the end because the detector reads on from its last offset and would start afresh on a
// shorter file. The QFile closes on return, so the bytes are written before the next pass. A
// failed open leaves only this helper, not the test.
void append(const std::string& path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(bytes);
}

// Takes one log from ended to started and back. The first answer comes from scanning the unseen
// file backwards, the later ones from reading just the appended line.
TEST(AssistantTileActivity, ACodexTileRespondsWhileItsLogSaysATurnRuns) {
  kd::testing::TestFolder folder;
  const std::string log =
      folder.write("codex/sessions/2025/01/x.jsonl", R"({"type":"event_msg","payload":{"type":"task_complete"}})"
                                                     "\n");
  testing::CodexProcess codex;
  // A log counts only while a codex process holds it open; lying in the sessions folder is not
  // enough.
  codex.hold(log);
  AssistantTileScene scene(Product::chat);
  ActivityDetector detector(scene.scene.system.desktop.accessibility(), scene.scene.system.clock);
  // The tile asks about the user's own Codex folder; this one is the test's.
  scene.parts.detect = [&detector, home = QString::fromStdString(folder.file("codex"))](ActivityQuestion question) {
    question.codexHome = home;
    return detector.answer(question);
  };
  scene.start();
  EXPECT_EQ(scene.tile->status(), "Idle");
  append(log, R"({"type":"event_msg","payload":{"type":"task_started"}})"
              "\n");
  scene.pass();
  EXPECT_EQ(scene.tile->status(), "Responding");
  append(log, R"({"type":"event_msg","payload":{"type":"task_complete"}})"
              "\n");
  scene.pass();
  EXPECT_EQ(scene.tile->status(), "Idle");
}

// Between passes only the description of one button changes, so that text alone must move the tile
// between Idle and Responding.
TEST(AssistantTileActivity, AClaudeTileRespondsWhileItsWindowShowsTheStopButton) {
  AssistantTileScene scene(Product::claude);
  ActivityDetector detector(scene.scene.system.desktop.accessibility(), scene.scene.system.clock);
  scene.parts.detect = [&detector](const ActivityQuestion& question) { return detector.answer(question); };
  // Parses a throwaway desktop with one application and copies just its element into the
  // application that has the tile's pid. The pid, identifier and name in the text are not carried
  // over.
  const auto showWindow = [&scene](const char* button) {
    const std::string tree = R"({"applications": [{"pid": 1, "bundleIdentifier": "b", "localizedName": "B",
        "element": {"AXWindows": [[0]], "AXChildren": [{"AXRole": "AXWindow", "AXChildren": [
          {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXButton", "AXDescription": ")" +
                             std::string(button) + R"("}]}]}]}}]})";
    scene.scene.change([&](platform::DesktopState& s) {
      for (platform::DesktopApplication& a : s.applications) {
        if (a.application.pid == scene.pid) a.element = platform::parseDesktopState(tree).applications.at(0).element;
      }
    });
  };
  // Set before the start, so that the first Idle is the verdict on a window with a different
  // button, not on a missing tree.
  showWindow("Send");
  scene.start();
  EXPECT_EQ(scene.tile->status(), "Idle");
  showWindow("Stop response");
  scene.pass();
  EXPECT_EQ(scene.tile->status(), "Responding");
  showWindow("Send");
  scene.pass();
  EXPECT_EQ(scene.tile->status(), "Idle");
}

}  // namespace
}  // namespace kd
