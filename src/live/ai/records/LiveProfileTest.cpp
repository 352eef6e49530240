/*
 * Checks how a live profile is written and read as JSON, which malformed texts are refused, and
 * how the account name and bundle identifier change with a Claude copy. The cases share one id,
 * one encoded style and one sample copy.
 */
#include "live/ai/records/LiveProfile.h"

#include "json/JsonFile.h"
#include "testing/JsonFixture.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

const QUuid kId = QUuid::fromString(QStringLiteral("5D1C2B3A-4F5E-4D6C-8B7A-9E8D7C6B5A41"));
// Encoded once, so the expected texts below follow the style's own encoding and test only the
// profile around it.
const std::string kStyle = encodeJsonText(Style::initial(Product::claude));

ClaudeProfileTarget copy() {
  return ClaudeProfileTarget{QUrl::fromLocalFile("/Applications/Claude Work.app/"), "com.driftcove.claudeinstance.work",
                             std::nullopt};
}

TEST(LiveProfile, OptionalsAreLeftOut) {
  // The three unset optionals must leave no key behind, not even a null.
  const LiveProfile stock{
      kId, Product::claude, "Claude", std::nullopt, std::nullopt, Style::initial(Product::claude), std::nullopt};
  EXPECT_EQ(
      encodeJsonText(stock),
      R"({"id":"5D1C2B3A-4F5E-4D6C-8B7A-9E8D7C6B5A41","product":"Claude","name":"Claude","style":)" + kStyle + "}");
  LiveProfile copied = stock;
  copied.name = "Claude Work";
  copied.claudeProfile = copy();
  const std::string text = encodeJsonText(copied);
  // The copy is the last member written, so comparing the end of the text is enough. Its unset
  // data folder leaves no key, and the space in the path becomes %20.
  EXPECT_TRUE(text.ends_with(
      R"("claudeProfile":{"app":"file:///Applications/Claude%20Work.app/","bundleID":"com.driftcove.claudeinstance.work"}})"))
      << text;
  EXPECT_EQ(decodeJsonText<LiveProfile>(text), copied);
}

TEST(LiveProfile, ReadingAcceptsNullsAndLowerCaseIdsButNotOtherProducts) {
  const std::string head = R"({"id":"5d1c2b3a-4f5e-4d6c-8b7a-9e8d7c6b5a41","name":"Codex","style":)" + kStyle;
  // Nulls read as unset, the unknown key "x" is skipped, and a name other than the product's is
  // accepted.
  const auto read = decodeJsonText<LiveProfile>(
      head + R"(,"product":"ChatGPT","showsOriginal":null,"badgeOptions":null,"claudeProfile":null,"x":0})");
  EXPECT_EQ(read.id, kId);
  EXPECT_EQ(read.showsOriginal, std::nullopt);
  // In order: a product in lower case, no product, no style, a cut-off id, a copy without its
  // bundle identifier, a malformed URL, and a number in place of the data folder.
  for (const std::string& text : {
           head + R"(,"product":"claude"})",
           head + "}",
           std::string(R"({"id":"5D1C2B3A-4F5E-4D6C-8B7A-9E8D7C6B5A41","product":"Claude","name":"Claude"})"),
           R"({"id":"5D1C2B3A","product":"Claude","name":"Claude","style":)" + kStyle + "}",
           head + R"(,"product":"Claude","claudeProfile":{"app":"file:///A.app/"}})",
           head + R"(,"product":"Claude","claudeProfile":{"app":"http://[::1","bundleID":"x"}})",
           head + R"(,"product":"Claude","claudeProfile":{"app":"file:///A.app/","bundleID":"x","dataDirectory":7}})",
       }) {
    EXPECT_THROW(decodeJsonText<LiveProfile>(text), JsonError) << text;
  }
}

TEST(LiveProfile, AccountAndBundleFollowTheCopy) {
  // With no copy set, both answers come from the product table.
  LiveProfile profile{kId, Product::cursor, "Cursor", {}, {}, Style{}, {}};
  EXPECT_EQ(profile.account(), "Cursor");
  EXPECT_EQ(profile.bundleIdentifier(), "com.todesktop.230313mzl4w4u92");
  profile.product = Product::claude;
  profile.name = "Claude Work";
  profile.claudeProfile = copy();
  EXPECT_EQ(profile.account(), "Claude Work");
  EXPECT_EQ(profile.bundleIdentifier(), "com.driftcove.claudeinstance.work");

  // The two URLs differ only in the trailing slash, which is enough to make the targets unequal.
  ClaudeProfileTarget withoutSlash = copy();
  withoutSlash.app = QUrl::fromLocalFile("/Applications/Claude Work.app");
  EXPECT_NE(withoutSlash, copy());
}

TEST(LiveProfile, TheProfileListFixtureRoundTrips) {
  const auto profiles = testing::expectFixtureRoundTrips<std::vector<LiveProfile>>(KD_AI_TESTDATA "/live-icons.json");
  // Stops the test here on a shorter list, since the next line reads index 2.
  ASSERT_EQ(profiles.size(), 3u);
  EXPECT_EQ(profiles[2].claudeProfile->dataDirectory, QUrl::fromLocalFile("/Users/sam/Claude Profiles/Work/"));
}

}  // namespace
}  // namespace kd
