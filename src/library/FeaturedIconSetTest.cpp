/*
 * Runs the bundled archive list through row building and filtering, then repeats the building with
 * a missing and a broken list. The expected counts combine the seven fixed rows with the three
 * bundled ones, so a change to either list changes them.
 */
#include "library/FeaturedIconSet.h"

#include "testing/TestFolder.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(FeaturedIconSets, PriceAndSearchPickTheRows) {
  const std::vector<ArchiveSet> archive = archiveSets();
  // Stops the test on a wrong count, because sets[7] below needs at least one archive row.
  ASSERT_EQ(archive.size(), 3u) << "the bundled archive list";
  const std::vector<FeaturedIconSet> sets = featuredIconSets(archive);
  const struct {
    const char* price;
    const char* query;
    const char* count;
    std::vector<std::string> names;
  } cases[] = {
      {"Paid", "", "3 sets", {"Velvet Glass", "Paper Harbour", "Ember Line"}},
      {"Free", "", "7 sets", {}},
      {"All", "   ", "10 sets", {}},
      {"All", " velvet ", "1 set", {"Velvet Glass"}},
      {"Free", "velvet", "0 sets", {}},
      {"All", "PELLWICK archive", "3 sets", {"Harbor Lights", "Folded Paper", "Soft Machines"}},
      {"All", "quíspe", "1 set", {"Folded Paper"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.price) + " \"" + c.query + "\"");
    const std::vector<FeaturedIconSet> shown = filterSets(sets, QString::fromUtf8(c.query), c.price);
    EXPECT_EQ(setCount(shown.size()), c.count);
    // An empty list of names means that only the count is checked for that row.
    if (c.names.empty()) continue;
    std::vector<std::string> names;
    names.reserve(shown.size());
    for (const FeaturedIconSet& set : shown) names.push_back(set.name);
    EXPECT_EQ(names, c.names);
  }
  // Index 7 is the first row after the seven fixed ones, so it comes from the archive's first
  // entry.
  EXPECT_EQ(sets[7].store, QUrl("https://archive.pellwick.example/sets/harbor-lights"));
  EXPECT_EQ(sets[7].shareImage, QUrl("https://assets.pellwick.example/sets/harbor-lights/preview.png"));
}

TEST(FeaturedIconSets, AMissingOrBrokenArchiveLeavesTheSevenFeaturedRows) {
  testing::TestFolder folder;
  const QString path = QString::fromStdString(folder.path());
  EXPECT_EQ(featuredIconSets(archiveSets(path)).size(), 7u);
  // The entry lacks its designer, which makes the whole list fail to decode.
  folder.write("archive-sets.json", R"([{"slug":"a","name":"A"}])");
  EXPECT_EQ(featuredIconSets(archiveSets(path)).size(), 7u) << "every key is required";
}

}  // namespace
}  // namespace kd
