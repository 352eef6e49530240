/*
 * Runs the file functions on real files and checks replacement, error texts, files that are not
 * regular, size bounds, modes and leftovers. Several tests count or list the folder's entries,
 * since a forgotten temporary file shows only there.
 */
#include "json/FileIO.h"

#include "json/FileError.h"
#include "json/JsonFile.h"
#include "testing/PlantedFifo.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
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
  // directory_iterator lists hidden names too, so a leftover temporary would make this 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(FileIO, AtomicWriteReplacesASymbolicLinkRatherThanItsTarget) {
  testing::TestFolder folder;
  writeFileAtomically(folder.file("target"), "target");
  fs::create_symlink(folder.file("target"), folder.file("link"));
  writeFileAtomically(folder.file("link"), "mine");
  // The target keeps its content while the link's name now holds a regular file, because rename
  // replaces the name and does not follow it.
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
  // The parent folder does not exist, so the temporary file cannot be created.
  EXPECT_THROW(writeFileAtomically(folder.file("no/such/folder.json"), "x"), FileError);
}

// Every reader refuses what is not a regular file at once: a FIFO in a file's place
// would otherwise block the program before its first window.
TEST(FileIO, OnlyRegularFilesAreReadAndNothingBlocks) {
  // Each reader must give the same error number and text for a FIFO, a directory and a device.
  const struct {
    const char* name;
    void (*read)(const std::string& path);
  } readers[] = {
      {"whole", [](const std::string& path) { readFileBytes(path); }},
      {"in pieces", [](const std::string& path) { readFileChunks(path, [](std::string_view) {}); }},
      {"JSON", [](const std::string& path) { readJsonDocument(path); }},
  };
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.name);
    testing::TestFolder folder;
    testing::PlantedFifo fifo(folder.file("local-apps.json"));
    fs::create_directory(folder.file("looks.json"));
    // EISDIR has no wording of its own in FileError, so that message ends in strerror's text,
    // expected here in English.
    const struct {
      std::string path;
      int error;
      const char* message;
    } cases[] = {
        {folder.file("local-apps.json"), EINVAL,
         "The file “local-apps.json” couldn’t be opened because it isn’t a regular file."},
        {folder.file("looks.json"), EISDIR, "The file “looks.json” couldn’t be opened: Is a directory."},
        {"/dev/zero", EINVAL, "The file “zero” couldn’t be opened because it isn’t a regular file."},
    };
    for (const auto& c : cases) {
      try {
        reader.read(c.path);
        ADD_FAILURE() << c.path;
      } catch (const FileError& e) {
        EXPECT_EQ(e.error(), c.error);
        EXPECT_STREQ(e.what(), c.message);
      }
    }
    EXPECT_FALSE(fifo.blockedAReader());
  }
}

TEST(FileIO, AReadStopsAtItsBound) {
  testing::TestFolder folder;
  const std::string path = folder.file("icon.json");
  writeFileAtomically(path, "12345");
  // A file of exactly the bound is accepted; at 4 the size found on opening is already too large,
  // before a byte is read.
  EXPECT_EQ(readFileBytes(path, 5), "12345");
  try {
    readFileBytes(path, 4);
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_EQ(e.error(), EFBIG);
  }
}

TEST(FileIO, AFailedWriteKeepsTheOldFile) {
  testing::TestFolder folder;
  // A name at the length limit leaves no room for the temporary file's name, so the
  // write fails even for root, who ignores folder permissions.
  const std::string path = folder.file(std::string(250, 'a'));
  {
    // Written with stdio because writeFileAtomically cannot create a file of this name: a dot, 250
    // letters, a dot and 6 characters make 258, over the usual limit of 255.
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("old", f);
    std::fclose(f);
  }
  EXPECT_THROW(writeFileAtomically(path, "new"), FileError);
  EXPECT_EQ(readFileBytes(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// A rewrite never widens a private file, and a new file follows the user's umask.
TEST(FileIO, WritesKeepTheModeOrFollowTheUmask) {
  testing::TestFolder folder;
  // The umask belongs to the whole process, so the old value is kept and put back before the
  // checks.
  const mode_t umask = ::umask(0077);
  writeFileAtomically(folder.file("new.json"), "a");
  ::umask(0022);
  writeFileAtomically(folder.file("wide.json"), "a");
  // Under this umask a new file would get 0666 & ~0022 = 0644, so the 0600 found at the end shows
  // that the old mode was kept.
  writeFileAtomically(folder.file("new.json"), "b");
  ::chmod(folder.file("wide.json").c_str(), 0640);
  writeFileAtomically(folder.file("wide.json"), "b");
  ::umask(umask);
  EXPECT_EQ(modeOf(folder.file("new.json")), 0600u);
  EXPECT_EQ(modeOf(folder.file("wide.json")), 0640u);
}

// The names in `folder`, hidden ones included, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting makes names[0] predictable for the callers.
  std::ranges::sort(names);
  return names;
}

// A writer killed half-way leaves its temporary file; only those of the named files
// are removed afterwards.
TEST(FileIO, StaleTemporariesOfTheNamedFilesAreRemoved) {
  testing::TestFolder folder;
  const std::string path = folder.file("local-apps.json");
  writeFileAtomically(path, "old");
  const std::string bytes(64 * 1024, 'x');
  // The write runs in a child because the signal ends the process; the parent then looks at what
  // is left.
  const pid_t child = ::fork();
  if (child == 0) {
    // Writing past the file-size limit ends the process with SIGXFSZ in the middle of
    // the write.
    const rlimit size{4096, 4096};
    // Keeps the intended crash from writing a core file.
    const rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
    ::setrlimit(RLIMIT_FSIZE, &size);
    // The first 4096 bytes fit; writing on raises the signal, so neither the unlink nor the rename
    // runs.
    writeFileAtomically(path, bytes);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  std::vector<std::string> names = namesIn(folder.path());
  ASSERT_EQ(names.size(), 2u);
  // '.' sorts before 'l', so the hidden temporary comes first.
  const std::string killed = names[0];
  EXPECT_TRUE(killed.starts_with(".local-apps.json.")) << killed;

  // Near misses: a random part of 3 or 7 characters instead of 6, another ending, a file not
  // listed in `ours`, and a name without the leading dot.
  const std::vector<std::string> kept = {".local-apps.json.abc", ".local-apps.json.abcdefg", ".local-apps.json~",
                                         ".looks.json.Ab12Cd", "local-apps.json.unreadable-20240101T000000Z"};
  for (const std::string& name : kept) writeFileAtomically(folder.file(name), "keep");
  // The name fits a temporary of live-icons.json, but a directory must stay.
  fs::create_directory(folder.file(".live-icons.json.Ab12Cd"));
  const std::string_view ours[] = {"local-apps.json", "live-icons.json"};
  removeStaleTemporaries(folder.path(), ours);
  names = namesIn(folder.path());
  EXPECT_EQ(std::ranges::count(names, killed), 0);
  // The 5 files in kept, local-apps.json and the directory make 7.
  EXPECT_EQ(names.size(), kept.size() + 2);
  EXPECT_EQ(readFileBytes(path), "old");
}

}  // namespace
}  // namespace kd
