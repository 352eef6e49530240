/*
 * Checks the updates page through its real child widgets, with and without a scripted updater, and
 * then the decoding of the changelog it lists. The page tests find widgets by type, which relies
 * on there being one checkbox and one push button at most. The decoding tests cover sort order,
 * ties and malformed input.
 */
#include "settings/views/UpdatesPage.h"

#include "settings/views/ScriptedUpdater.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kd {
namespace {

// Collects the text of each label below the page, however deeply nested. The first test compares
// the complete list, so a QLabel added anywhere on the page has to be added there too.
QStringList labelTexts(const QWidget& page) {
  QStringList result;
  for (const QLabel* label : page.findChildren<QLabel*>()) result << label->text();
  return result;
}

TEST(UpdatesPage, ABuildWithoutAnUpdaterShowsTheNoteAndTheChangelogOnly) {
  AppUpdates updates;
  const std::vector<ReleaseEntry> history{{"1.1.0", 2, "Faster."}, {"1.0.0", 1, "First."}};
  UpdatesPage page(updates, history);
  EXPECT_EQ(page.findChild<QCheckBox*>(), nullptr);
  EXPECT_EQ(page.findChild<QPushButton*>(), nullptr);
  EXPECT_EQ(labelTexts(page), (QStringList{"Development builds are updated manually.", "Kaleidrop 1.1.0", "Faster.",
                                           "Kaleidrop 1.0.0", "First."}));
}

TEST(UpdatesPage, TheSwitchAndTheCheckButtonFollowTheUpdater) {
  auto owned = std::make_unique<testing::ScriptedUpdater>();
  // The reference is taken before ownership moves to `updates`; it stays usable because the
  // updater lives on there, and `updates` outlasts the page.
  testing::ScriptedUpdater& updater = *owned;
  AppUpdates updates(std::move(owned));
  // Constructing AppUpdates is enough to start the updater, and does so exactly once.
  EXPECT_EQ(updater.starts, 1);
  UpdatesPage page(updates, {});
  auto* automatic = page.findChild<QCheckBox*>();
  auto* check = page.findChild<QPushButton*>();
  ASSERT_NE(automatic, nullptr);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(automatic->text(), "Automatically check for updates");
  EXPECT_EQ(check->text(), "Check for Updates…");
  EXPECT_FALSE(labelTexts(page).contains("Development builds are updated manually."));

  // The updater may announce from another thread, so the page changes on the next turn of the loop.
  EXPECT_FALSE(check->isEnabled());
  updater.setReady(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(check->isEnabled());
  // A real click on the enabled button must reach the updater as one check.
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(updater.checks, 1);
  updater.setReady(false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(check->isEnabled());

  EXPECT_TRUE(automatic->isChecked());
  // The box starts checked, so the click turns it off and the change must arrive at the updater.
  // The next step goes the other way: a change made through AppUpdates must show in the box.
  automatic->click();
  EXPECT_FALSE(updater.automatic);
  updates.setAutomaticallyChecks(true);
  EXPECT_TRUE(automatic->isChecked());
}

// Each case gives the builds expected after decoding, such as 12, 30, 7 in the file becoming 30,
// 12, 7. A single malformed entry empties the whole result: the case without notes loses its valid
// build 12 as well.
TEST(ReleaseEntry, TheHistoryIsSortedByBuildHighestFirst) {
  const struct {
    const char* name;
    const char* json;
    std::vector<std::int64_t> builds;
  } cases[] = {
      {"any file order",
       R"([{"version":"a","build":12,"notes":""},{"version":"b","build":30,"notes":""},)"
       R"({"version":"c","build":7,"notes":""}])",
       {30, 12, 7}},
      {"other keys ignored", R"([{"version":"a","build":1,"notes":"","date":"x"}])", {1}},
      {"one entry without notes", R"([{"version":"a","build":12,"notes":""},{"version":"b","build":30}])", {}},
      {"a build that is text", R"([{"version":"a","build":"12","notes":""}])", {}},
      {"not an array", R"({"version":"a","build":12,"notes":""})", {}},
      {"not JSON", "[{", {}},
  };
  for (const auto& c : cases) {
    // Names the case in a failure message, since all cases share the same assertion.
    SCOPED_TRACE(c.name);
    std::vector<std::int64_t> builds;
    for (const ReleaseEntry& entry : ReleaseEntry::decodeHistory(c.json)) builds.push_back(entry.build);
    EXPECT_EQ(builds, c.builds);
  }
}

// Builds 1, 2, 1 for a, b, c must come out as b, a, c, so the sort has to be stable.
TEST(ReleaseEntry, EqualBuildsKeepTheFileOrder) {
  const auto history =
      ReleaseEntry::decodeHistory(R"([{"version":"a","build":1,"notes":""},{"version":"b","build":2,"notes":""},)"
                                  R"({"version":"c","build":1,"notes":""}])");
  ASSERT_EQ(history.size(), 3U);
  EXPECT_EQ(history[0].version, "b");
  EXPECT_EQ(history[1].version, "a");
  EXPECT_EQ(history[2].version, "c");
}

// Malformed input decodes to an empty list without another signal, so this catches a broken
// bundled changelog that would otherwise just leave the page without entries.
TEST(ReleaseEntry, TheBundledChangelogDecodes) { EXPECT_FALSE(ReleaseEntry::history().empty()); }

}  // namespace
}  // namespace kd
