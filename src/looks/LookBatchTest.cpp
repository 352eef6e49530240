/*
 * Checks which outcomes allow undo or retry, then the stored form of a batch. The JSON tests start
 * from one fixture file, remove or replace single values in its parsed tree and decode the result,
 * so each failure points to one key. The last test goes through a real file, because there reading
 * may also write.
 */
#include "looks/LookBatch.h"

#include "json/JsonFile.h"
#include "model/core/ReadAppearanceFile.h"
#include "testing/JsonFixture.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <boost/json/serialize.hpp>

namespace kd {
namespace {

// Parses the file anew on each call, so a test can alter its copy without affecting the next case.
JsonValue fixture() { return parseJson(readFileBytes(KD_LOOKS_TESTDATA "/overlay-look-batch.json")); }

TEST(LookBatch, OutcomeSets) {
  const std::vector<LookOutcome> undoable = {LookOutcome::writing, LookOutcome::applied, LookOutcome::unverified,
                                             LookOutcome::partial, LookOutcome::undoFailed};
  const std::vector<LookOutcome> retryable = {LookOutcome::pending, LookOutcome::blocked, LookOutcome::failed};
  // Walks all ten outcomes, so those in neither list, restored and unchanged, must be refused by
  // both functions, and a new outcome is tested without an edit here.
  for (LookOutcome o : allCases<LookOutcome>()) {
    EXPECT_EQ(canUndo(o), std::ranges::count(undoable, o) == 1) << rawValue(o);
    EXPECT_EQ(canRetry(o), std::ranges::count(retryable, o) == 1) << rawValue(o);
  }
}

TEST(LookBatch, TheBatchFixtureRoundTrips) {
  const auto batch = testing::expectFixtureRoundTrips<LookBatch>(KD_LOOKS_TESTDATA "/overlay-look-batch.json");
  ASSERT_EQ(batch.items.size(), 3u);
  EXPECT_EQ(batch.appearance, IconAppearance::dark);
  EXPECT_EQ(batch.items[0].outcome, LookOutcome::applied);
  // This flag and the blocked outcome below are not set by a run, yet a file that carries them
  // must keep them.
  EXPECT_TRUE(batch.items[1].needsPermission);
  EXPECT_EQ(batch.items[2].outcome, LookOutcome::blocked);
}

TEST(LookBatch, OptionalKeysMayBeMissingButRequiredOnesMayNot) {
  auto batch = fixture().as_object();
  batch.erase("appearance");
  auto& item = batch["items"].as_array()[0].as_object();
  for (const char* key : {"previous", "previousFile", "previousSpotify", "detail"}) item.erase(key);
  const auto read = decodeJsonText<LookBatch>(boost::json::serialize(batch));
  EXPECT_EQ(read.appearance, std::nullopt);
  EXPECT_EQ(read.items[0].previous, std::nullopt);

  const struct {
    const char* key;
    bool inItem;
  } required[] = {{"id", false},    {"look", false},   {"items", false},         {"undoStarted", false},
                  {"target", true}, {"outcome", true}, {"needsPermission", true}};
  for (const auto& c : required) {
    // A fresh copy for each case leaves exactly one key missing, so the exception cannot stem from
    // an earlier removal.
    auto changed = fixture().as_object();
    (c.inItem ? changed["items"].as_array()[1].as_object() : changed).erase(c.key);
    EXPECT_THROW(decodeJsonText<LookBatch>(boost::json::serialize(changed)), JsonError) << c.key;
  }
  auto unknown = fixture().as_object();
  // "Done" is not the label of an outcome, and an unknown label must fail rather than turn into
  // the default, pending.
  unknown["items"].as_array()[0].as_object()["outcome"] = "Done";
  EXPECT_THROW(decodeJsonText<LookBatch>(boost::json::serialize(unknown)), JsonError);
}

TEST(LookBatch, ARetiredShaderInAnItemIsDroppedAndTheFileRewritten) {
  testing::TestFolder folder;
  const std::string path = folder.file("overlay-look-batch.json");
  auto batch = fixture().as_object();
  // The shader sits deep inside the item's previous record, so dropping it must work through every
  // nested level without losing the batch.
  batch["items"].as_array()[0].as_object()["previous"].as_object()["style"].as_object()["iconShader"] =
      parseJson(R"({"effect":"Rubber Stamp","strength":0.5,"motion":"Automatic"})");
  writeFileAtomically(path, boost::json::serialize(batch));
  const auto read = readAppearanceFile<LookBatch>(path);
  EXPECT_EQ(read.items[0].previous->style.iconShader, std::nullopt);
  EXPECT_EQ(decodeJsonText<LookBatch>(readFileBytes(path)), read);
}

}  // namespace
}  // namespace kd
