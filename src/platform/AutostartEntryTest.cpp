/*
 * Writes autostart entries into temporary folders and reads them back through readDesktopEntry, so
 * the quoting is judged by its reader and not by comparing text. The other tests hand-write
 * entries that must not count as enabled, or make enable() fail and check that nothing was left
 * behind.
 */
#include "platform/AutostartEntry.h"

#include "json/FileError.h"
#include "platform/DesktopEntry.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QFile>

#include <filesystem>

namespace kd::platform {
namespace {

// The entry must start the very program, however awkward its path: GIO, which the
// desktops use, reads it back.
TEST(AutostartEntry, StartsTheProgramWhateverItsPathHolds) {
  const kd::testing::TestFolder folder;
  // The names cover both layers of escaping. For example, a$b`c\d is written as a\\$b\\`c\\\\d
  // inside double quotes: one backslash for the Exec quoting, then each backslash doubled for the
  // key file.
  for (const char* name : {"kaleidrop", "build dir/kaleidrop", "it's \"quoted\"/kaleidrop", "a$b`c\\d/kaleidrop",
                           "(done) ~me/kaleidrop", "tab\there/kaleidrop"}) {
    SCOPED_TRACE(name);
    const std::string program = folder.writeProgram(name, "#!/bin/sh\n");
    const std::string file = folder.file("config/autostart/kaleidrop.desktop");
    const AutostartEntry entry(file, program);
    // The rounds share one entry file, so this also fails if the last round's entry was left
    // behind.
    ASSERT_FALSE(entry.enabled());

    entry.enable();
    EXPECT_TRUE(entry.enabled());
    const DesktopEntryReading reading = readDesktopEntry(file);
    ASSERT_TRUE(reading.entry) << reading.refusal;
    EXPECT_EQ(reading.entry->name, "Kaleidrop");
    EXPECT_EQ(reading.entry->executable, program);

    entry.disable();
    EXPECT_FALSE(entry.enabled());
    EXPECT_FALSE(std::filesystem::exists(file));
    entry.disable();  // a second removal finds nothing and is fine
  }
}

TEST(AutostartEntry, IsEnabledOnlyForALiveEntryOfThisProgram) {
  const kd::testing::TestFolder folder;
  const std::string program = folder.writeProgram("bin/kaleidrop", "#!/bin/sh\n");
  const std::string other = folder.writeProgram("bin/other", "#!/bin/sh\n");
  const struct Case {
    // The cases differ from "ours" in one respect each, apart from the link, which has a URL in
    // place of a program.
    const char* name;
    std::string text;
    bool enabled;
  } cases[] = {
      {"ours", "[Desktop Entry]\nType=Application\nName=Kaleidrop\nExec=" + program + "\n", true},
      {"hidden", "[Desktop Entry]\nType=Application\nName=Kaleidrop\nHidden=true\nExec=" + program + "\n", false},
      {"another program", "[Desktop Entry]\nType=Application\nName=Kaleidrop\nExec=" + other + "\n", false},
      {"a link", "[Desktop Entry]\nType=Link\nName=Kaleidrop\nURL=https://example.com\n", false},
      {"not an entry", "Exec=" + program + "\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.write("autostart/kaleidrop.desktop", QByteArray::fromStdString(c.text));
    EXPECT_EQ(AutostartEntry(file, program).enabled(), c.enabled);
  }
}

// GIO looks for "100%%" rather than "100%", so the session would never start it.
TEST(AutostartEntry, RefusesAProgramPathThatTheDesktopCannotStart) {
  const kd::testing::TestFolder folder;
  const AutostartEntry entry(folder.file("autostart/kaleidrop.desktop"), folder.writeProgram("100%/kaleidrop", ""));
  // The path is checked before the folder is made, so the refusal leaves no file.
  EXPECT_THROW(entry.enable(), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(folder.file("autostart/kaleidrop.desktop")));
}

TEST(AutostartEntry, AFileWhereTheFolderBelongsFailsAndWritesNothing) {
  const kd::testing::TestFolder folder;
  const std::string program = folder.writeProgram("kaleidrop", "#!/bin/sh\n");
  // A regular file takes the folder's name, so create_directories fails and enable() throws before
  // writing.
  folder.write("autostart", "not a folder");
  const AutostartEntry entry(folder.file("autostart/kaleidrop.desktop"), program);
  EXPECT_THROW(entry.enable(), FileError);
  EXPECT_FALSE(entry.enabled());
  // "not a folder" is 12 bytes long: the file in the way is untouched.
  EXPECT_EQ(QFile(QString::fromStdString(folder.file("autostart"))).size(), 12);
}

}  // namespace
}  // namespace kd::platform
