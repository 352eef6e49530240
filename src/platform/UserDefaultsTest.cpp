#include "platform/UserDefaults.h"

#include "json/FileIO.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace kd {
namespace {

constexpr DefaultsKey<bool> kMenuBarItem{"showKaleidropMenuBarItem", true};
constexpr DefaultsKey<double> kOffset{"badge/offset.x", 2.5};
const DefaultsKey<std::string> kName{"usage.connection.6F1C0E5A", ""};
const DefaultsKey<QByteArray> kBlob{"icon-receipts", {}};
const DefaultsKey<std::vector<std::string>> kFavourites{"favoriteShaders", {}};

TEST(UserDefaults, RegisteredDefaultsAreReadButNeverWritten) {
  testing::TestFolder folder;
  UserDefaults defaults(folder.file("config/defaults.json"));
  EXPECT_TRUE(defaults.get(kMenuBarItem));
  EXPECT_EQ(defaults.get(kOffset), 2.5);
  EXPECT_FALSE(defaults.contains(kMenuBarItem.name));
  EXPECT_THROW(readFileBytes(folder.file("config/defaults.json")), std::exception);
}

TEST(UserDefaults, ValuesKeepTheirKeysAndTypesAcrossInstances) {
  testing::TestFolder folder;
  const std::string path = folder.file("config/defaults.json");
  {
    UserDefaults defaults(path);
    defaults.set(kMenuBarItem, false);
    defaults.set(kOffset, 4.0);
    defaults.set(kName, std::string("Ada’s"));
    defaults.set(kBlob, QByteArray("\x01\x02", 2));
    defaults.set(kFavourites, std::vector<std::string>{"Fire", "Snow"});
  }
  EXPECT_EQ(readFileBytes(path),
            R"({"showKaleidropMenuBarItem":false,"badge/offset.x":4,"usage.connection.6F1C0E5A":"Ada’s",)"
            R"("icon-receipts":"AQI=","favoriteShaders":["Fire","Snow"]})");
  UserDefaults again(path);
  EXPECT_FALSE(again.get(kMenuBarItem));
  EXPECT_EQ(again.get(kOffset), 4.0);
  EXPECT_EQ(again.get(kName), "Ada’s");
  EXPECT_EQ(again.get(kBlob), QByteArray("\x01\x02", 2));
  EXPECT_EQ(again.get(kFavourites), (std::vector<std::string>{"Fire", "Snow"}));
}

TEST(UserDefaults, AValueOfAnotherTypeReadsAsTheDefault) {
  testing::TestFolder folder;
  writeFileAtomically(folder.file("defaults.json"), R"({"showKaleidropMenuBarItem":"no","badge/offset.x":true})");
  UserDefaults defaults(folder.file("defaults.json"));
  EXPECT_TRUE(defaults.get(kMenuBarItem));
  EXPECT_EQ(defaults.get(kOffset), 2.5);
}

TEST(UserDefaults, AnUnreadableFileIsKeptUntilTheFirstChange) {
  testing::TestFolder folder;
  writeFileAtomically(folder.file("defaults.json"), "{not json");
  UserDefaults defaults(folder.file("defaults.json"));
  EXPECT_TRUE(defaults.get(kMenuBarItem));
  EXPECT_EQ(readFileBytes(folder.file("defaults.json")), "{not json");
}

TEST(UserDefaults, SettingTheCurrentValueEmitsNothing) {
  testing::TestFolder folder;
  UserDefaults defaults(folder.file("defaults.json"));
  QSignalSpy spy(&defaults, &UserDefaults::changed);
  defaults.set(kMenuBarItem, false);
  defaults.set(kMenuBarItem, false);
  defaults.remove(kMenuBarItem.name);
  defaults.remove(kMenuBarItem.name);
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(0).at(0).toString(), "showKaleidropMenuBarItem");
}

}  // namespace
}  // namespace kd
