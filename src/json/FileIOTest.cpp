#include "json/FileIO.h"

#include "json/FileError.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace kd {
namespace {

namespace fs = std::filesystem;

TEST(FileIO, AtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind) {
  testing::TestFolder folder;
  const std::string path = folder.file("list.json");
  writeFileAtomically(path, "old");
  writeFileAtomically(path, "new content");
  EXPECT_EQ(readFileBytes(path), "new content");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(FileIO, AtomicWriteReplacesASymbolicLinkRatherThanItsTarget) {
  testing::TestFolder folder;
  writeFileAtomically(folder.file("target"), "target");
  fs::create_symlink(folder.file("target"), folder.file("link"));
  writeFileAtomically(folder.file("link"), "mine");
  EXPECT_EQ(readFileBytes(folder.file("target")), "target");
  EXPECT_FALSE(fs::is_symlink(folder.file("link")));
}

TEST(FileIO, FailuresReportTheFileByName) {
  testing::TestFolder folder;
  try {
    readFileBytes(folder.file("local-apps.json"));
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_TRUE(e.missing());
    EXPECT_STREQ(e.what(), "The file “local-apps.json” couldn’t be opened because there is no such file.");
  }
  EXPECT_THROW(writeFileAtomically(folder.file("no/such/folder.json"), "x"), FileError);
}

TEST(FileIO, AFailedWriteKeepsTheOldFile) {
  testing::TestFolder folder;
  // A name at the length limit leaves no room for the temporary file's name, so the
  // write fails even for root, who ignores folder permissions.
  const std::string path = folder.file(std::string(250, 'a'));
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("old", f);
    std::fclose(f);
  }
  EXPECT_THROW(writeFileAtomically(path, "new"), FileError);
  EXPECT_EQ(readFileBytes(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kd
