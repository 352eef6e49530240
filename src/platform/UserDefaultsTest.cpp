/*
 * Checks the preferences against real files in a temporary folder, comparing the exact bytes on
 * disk as well as the values read back. The tests cover what is stored and in which form, when
 * nothing may be written or signalled, and how broken files and single bad values are survived.
 * Signal spies count the notifications, and CapturedLog counts the log lines of dropped or refused
 * values. Most tests share the five keys below, one for each of five supported types.
 */
#include "platform/UserDefaults.h"

#include "json/FileIO.h"
#include "testing/PlantedFifo.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>

#include <limits>

namespace kd {
namespace {

// These two defaults differ from a plain false and 0, so a get() that returned an empty value
// instead of the registered one would be noticed.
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
  // Reading throws because the file was never created: neither the constructor nor get() writes.
  EXPECT_THROW(readFileBytes(folder.file("config/defaults.json")), std::exception);
}

TEST(UserDefaults, ValuesKeepTheirKeysAndTypesAcrossInstances) {
  testing::TestFolder folder;
  const std::string path = folder.file("config/defaults.json");
  {
    // The file has one writer at a time, so this instance is gone before the next one opens the
    // path.
    UserDefaults defaults(path);
    defaults.set(kMenuBarItem, false);
    defaults.set(kOffset, 4.0);
    defaults.set(kName, std::string("Ada’s"));
    defaults.set(kBlob, QByteArray("\x01\x02", 2));
    defaults.set(kFavourites, std::vector<std::string>{"Fire", "Snow"});
  }
  // Members stand in the order they were first set. The double 4.0 is written as 4 and still reads
  // back as a double, and the bytes 01 02 become the Base64 text "AQI=".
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
  // Each value has a type its key cannot take: a text for the bool, which accepts numbers too, and
  // a bool for the double.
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
  // Only a change reaches save(), so reading a preference leaves the broken bytes where they are.
  EXPECT_EQ(readFileBytes(folder.file("defaults.json")), "{not json");
}

// What could not be read is kept: the first change sets it aside under a name of its
// own before the file is written, and later changes leave it there.
TEST(UserDefaults, AnUnreadableFileIsSetAsideAtTheFirstChange) {
  // The first two do not parse; the last two are valid JSON but not objects. All four must count
  // as unreadable.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"not JSON", "{not json"},
      {"cut short", R"({"showKaleidropMenuBarItem":fal)"},
      {"an array", "[1, 2]"},
      {"text", R"("on")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestFolder folder;
    const std::string path = folder.write("defaults.json", c.bytes);
    UserDefaults defaults(path);
    ASSERT_TRUE(defaults.unreadableFile());
    EXPECT_EQ(defaults.unreadableFile()->path, path);
    EXPECT_FALSE(defaults.unreadableFile()->setAside);
    QSignalSpy setAside(&defaults, &UserDefaults::unreadableFileSetAside);

    // Two changes but one signal: the first moves the old file away, and the second finds setAside
    // already true.
    defaults.set(kMenuBarItem, false);
    defaults.set(kOffset, 4.0);
    EXPECT_EQ(setAside.count(), 1);
    ASSERT_TRUE(defaults.unreadableFile()->setAside);
    const std::string kept = defaults.unreadableFile()->path;
    // The kept name is the old one plus a UTC stamp of eight digits, "T", six digits and "Z".
    EXPECT_TRUE(QRegularExpression(R"(/defaults\.json\.unreadable-\d{8}T\d{6}Z$)")
                    .match(QString::fromStdString(kept))
                    .hasMatch())
        << kept;
    EXPECT_EQ(readFileBytes(kept), c.bytes.toStdString());
    EXPECT_EQ(readFileBytes(path), R"({"showKaleidropMenuBarItem":false,"badge/offset.x":4})");
  }
  // Neither a missing file nor an empty object counts as unreadable, so there is nothing to set
  // aside.
  testing::TestFolder folder;
  EXPECT_FALSE(UserDefaults(folder.file("missing.json")).unreadableFile());
  EXPECT_FALSE(UserDefaults(folder.write("read.json", "{}")).unreadableFile());
}

// A control that stores what it shows when it is made changes nothing the user chose:
// the registered default, stored while no value is, writes no file and tells no one.
TEST(UserDefaults, StoringTheRegisteredDefaultChangesNothing) {
  testing::TestFolder folder;
  const std::string path = folder.file("config/defaults.json");
  UserDefaults defaults(path);
  QSignalSpy spy(&defaults, &UserDefaults::changed);
  // Each value equals its key's registered default, empty text, bytes and list included, so set()
  // returns before it saves or signals.
  defaults.set(kMenuBarItem, true);
  defaults.set(kOffset, 2.5);
  defaults.set(kName, std::string());
  defaults.set(kBlob, QByteArray());
  defaults.set(kFavourites, std::vector<std::string>{});
  EXPECT_EQ(spy.count(), 0);
  EXPECT_FALSE(defaults.contains(kMenuBarItem.name));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));

  // Once the user chose otherwise, going back is a change like any other.
  defaults.set(kMenuBarItem, false);
  // The comparison is now with the stored false, not with the registered true, so true is written
  // and stays in the file as an explicit choice.
  defaults.set(kMenuBarItem, true);
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(readFileBytes(path), R"({"showKaleidropMenuBarItem":true})");
}

// The log lines of a scope, in order.
class CapturedLog {
 public:
  // The list outlives each instance, so it is emptied here; otherwise lines from an earlier test
  // would be counted.
  CapturedLog() : previous_(qInstallMessageHandler(&CapturedLog::handle)) { lines().clear(); }
  ~CapturedLog() { qInstallMessageHandler(previous_); }
  // Static because Qt takes a plain function as its message handler, which has no object to store
  // lines in.
  static QStringList& lines() {
    static QStringList captured;
    return captured;
  }

 private:
  static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; }
  QtMessageHandler previous_;
};

// One bad value costs its own key only: the others are read, and keep saving.
TEST(UserDefaults, AStoredValueTheFileCannotHoldFallsBackAlone) {
  testing::TestFolder folder;
  const std::string path = folder.file("defaults.json");
  // Four members cannot be written back: 1e999 is too large to be finite, and the name, one list
  // element and one key hold bytes that are not UTF-8. The bool and the Base64 text are good.
  writeFileAtomically(path,
                      "{\"badge/offset.x\":1e999,\"showKaleidropMenuBarItem\":false,"
                      "\"usage.connection.6F1C0E5A\":\"caf\xe9\",\"favoriteShaders\":[\"Fire\",\"\xc0\xaf\"],"
                      "\"\xff\":1,\"icon-receipts\":\"AQI=\"}");
  CapturedLog log;
  {
    UserDefaults defaults(path);
    EXPECT_EQ(defaults.get(kOffset), 2.5);
    EXPECT_FALSE(defaults.get(kMenuBarItem));
    EXPECT_EQ(defaults.get(kName), "");
    // The check covers a whole member, so the good "Fire" goes along with the bad element beside
    // it.
    EXPECT_EQ(defaults.get(kFavourites), std::vector<std::string>{});
    EXPECT_EQ(defaults.get(kBlob), QByteArray("\x01\x02", 2));
    defaults.set(kMenuBarItem, true);
  }
  // One line for each dropped member, in file order, so the offset comes first.
  EXPECT_EQ(log.lines().size(), 4) << log.lines().join('\n').toStdString();
  EXPECT_TRUE(log.lines().value(0).contains("badge/offset.x")) << log.lines().value(0).toStdString();
  // The save after the change writes only what was loaded, so the four bad members are gone from
  // the file.
  EXPECT_EQ(readFileBytes(path), R"({"showKaleidropMenuBarItem":true,"icon-receipts":"AQI="})");
}

TEST(UserDefaults, AValueTheFileCannotHoldIsRefused) {
  testing::TestFolder folder;
  const std::string path = folder.file("defaults.json");
  UserDefaults defaults(path);
  defaults.set(kName, std::string("Ada"));
  CapturedLog log;
  QSignalSpy spy(&defaults, &UserDefaults::changed);
  // Each of these three is refused before the store is touched: one log line, no signal, and the
  // earlier value or default still reads.
  defaults.set(kName, std::string("Ad\xe1"));
  defaults.set(kFavourites, std::vector<std::string>{"\xfe"});
  defaults.set(kOffset, std::numeric_limits<double>::infinity());
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(log.lines().size(), 3);
  EXPECT_EQ(defaults.get(kName), "Ada");
  EXPECT_EQ(defaults.get(kOffset), 2.5);
  // A later good change must still save, and must not carry any refused value into the file.
  defaults.set(kMenuBarItem, false);
  EXPECT_EQ(readFileBytes(path), R"({"usage.connection.6F1C0E5A":"Ada","showKaleidropMenuBarItem":false})");
}

// A FIFO in the file's place holds nothing and is replaced by the first change; what a
// killed write left beside the file goes.
TEST(UserDefaults, AFifoOrAStaleTemporaryNeverStopsTheStart) {
  testing::TestFolder folder;
  const std::string path = folder.file("defaults.json");
  // Named like a temporary file of defaults.json, so the constructor is expected to remove it.
  const std::string stale = folder.write(".defaults.json.x1Y2z3", "{");
  testing::PlantedFifo fifo(path);
  UserDefaults defaults(path);
  // Opening a FIFO to read normally waits for a writer, which would hang the program at its start.
  EXPECT_FALSE(fifo.blockedAReader());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(stale)));
  EXPECT_TRUE(defaults.get(kMenuBarItem));
  defaults.set(kMenuBarItem, false);
  EXPECT_EQ(readFileBytes(path), R"({"showKaleidropMenuBarItem":false})");
}

TEST(UserDefaults, SettingTheCurrentValueEmitsNothing) {
  testing::TestFolder folder;
  UserDefaults defaults(folder.file("defaults.json"));
  QSignalSpy spy(&defaults, &UserDefaults::changed);
  defaults.set(kMenuBarItem, false);
  defaults.set(kMenuBarItem, false);
  defaults.remove(kMenuBarItem.name);
  defaults.remove(kMenuBarItem.name);
  // Four calls give two signals: the second set finds an equal value, and the second remove finds
  // nothing to erase.
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(0).at(0).toString(), "showKaleidropMenuBarItem");
}

}  // namespace
}  // namespace kd
