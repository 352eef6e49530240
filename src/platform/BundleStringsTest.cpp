/*
 * Writes small bundles into a test folder and checks which text a key yields as the default
 * QLocale changes. The first test opens its bundle before it sets a locale, so it passes only when
 * the language is chosen at each lookup and not in open(). The second separates two failures: a
 * folder that isn't there stops open(), while an unreadable table shows only at the lookup.
 */
#include "platform/BundleStrings.h"

#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace kd::platform {
namespace {

QByteArray table(const std::string& entries) {
  return QByteArray::fromStdString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                   entries + "</dict></plist>");
}

// Puts the default locale back after a test that picks the user's language.
class BundleStringsTest : public ::testing::Test {
 protected:
  // The default locale is shared by the whole process; the destructor also runs when an ASSERT
  // ends a test early.
  ~BundleStringsTest() override { QLocale::setDefault(QLocale::c()); }
  testing::TestFolder folder;
};

TEST_F(BundleStringsTest, LooksUpKeysInTheUsersLanguageFirst) {
  folder.write("X.bundle/Contents/Resources/en.lproj/Accessibility.strings",
               table("<key>greeting</key><string>Hello</string><key>count</key><integer>3</integer>"));
  folder.write("X.bundle/Contents/Resources/de.lproj/Accessibility.strings",
               table("<key>greeting</key><string>Hallo</string>"));
  const auto strings = BundleStrings::open(folder.file("X.bundle"));
  ASSERT_TRUE(strings);

  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(strings->localizedString("greeting", "Accessibility"), "Hello");
  EXPECT_EQ(strings->localizedString("count", "Accessibility"), std::nullopt) << "not a string";
  EXPECT_EQ(strings->localizedString("missing", "Accessibility"), std::nullopt);
  EXPECT_EQ(strings->localizedString("greeting", "Other"), std::nullopt);

  // Only de.lproj exists for German, so the match has to come from the bare language and not from
  // de-DE or de_DE.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(strings->localizedString("greeting", "Accessibility"), "Hallo");
  // With no French folder and no Base.lproj in this bundle, the search goes on to en.lproj.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(strings->localizedString("greeting", "Accessibility"), "Hello") << "English as the fallback";
}

TEST_F(BundleStringsTest, AMissingBundleOrABrokenTableGivesNothing) {
  EXPECT_FALSE(BundleStrings::open(folder.file("Missing.bundle")));
  // The older `"key" = "value";` syntax is not an XML property list.
  folder.write("Y.bundle/Contents/Resources/Base.lproj/Accessibility.strings", "\"greeting\" = \"Hello\";");
  const auto strings = BundleStrings::open(folder.file("Y.bundle"));
  ASSERT_TRUE(strings);
  EXPECT_EQ(strings->localizedString("greeting", "Accessibility"), std::nullopt);
}

}  // namespace
}  // namespace kd::platform
