#include "platform/Paths.h"

#include "platform/Sysctl.h"
#include "testing/PlantedFifo.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace kd::platform {
namespace {

namespace fs = std::filesystem;

// Another user who may write the runtime folder could fake a running instance or
// receive what is meant for ours: only a private folder of this user is trusted.
TEST(Paths, TheRuntimeFolderIsTrustedOnlyWhenPrivate) {
  const struct {
    const char* name;
    std::function<std::string(const std::string& folder)> make;  // the runtime folder
    bool trusted;
  } cases[] = {
      {"private", [](const std::string& f) { return f; }, true},
      {"others may enter",
       [](const std::string& f) {
         ::chmod(f.c_str(), 0755);
         return f;
       },
       false},
      {"group may write",
       [](const std::string& f) {
         ::chmod(f.c_str(), 0770);
         return f;
       },
       false},
      {"a link to a private folder",
       [](const std::string& f) {
         // The check uses lstat, which looks at the link itself, so the link is refused although
         // its target has mode 0700.
         fs::create_symlink(f, f + "-link");
         return f + "-link";
       },
       false},
      {"a file", [](const std::string& f) { return f + "/file"; }, false},
      {"missing", [](const std::string& f) { return f + "/missing"; }, false},
      {"unset", [](const std::string&) { return std::string(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that no changed mode, link or fallback carries over to the
    // next.
    testing::TestFolder folder;
    const std::string runtimeFolder = folder.file("runtime");
    ASSERT_EQ(::mkdir(runtimeFolder.c_str(), 0700), 0);
    folder.write("runtime/file", "x");
    const std::string runtime = c.make(runtimeFolder);
    const std::string fallback = folder.file("fallback");
    EXPECT_EQ(userTemporaryFolder(runtime, fallback), c.trusted ? runtime : fallback);
    struct stat info {};
    if (!c.trusted) {
      EXPECT_TRUE(::stat(fallback.c_str(), &info) == 0 && (info.st_mode & 0777) == 0700);
    }
  }
  // Only root can give a folder to another user, so the case of a foreign owner runs only as root.
  if (::geteuid() == 0) {
    testing::TestFolder folder;
    ASSERT_EQ(::chown(folder.path().c_str(), 1, 1), 0);
    EXPECT_EQ(userTemporaryFolder(folder.path(), folder.path() + "-fallback"), folder.path() + "-fallback");
    // This fallback lies beside the test folder, not in it, so it is removed here by hand.
    fs::remove(folder.path() + "-fallback");
  }
}

TEST(Paths, AFallbackFolderOthersMayEnterIsRefused) {
  testing::TestFolder folder;
  const std::string fallback = folder.file("fallback");
  // The folder exists already, so mkdir fails with EEXIST, which is let through; the mode check
  // then refuses it, as 0755 & 077 leaves 055.
  ASSERT_EQ(::mkdir(fallback.c_str(), 0755), 0);
  EXPECT_THROW(userTemporaryFolder("", fallback), std::runtime_error);
}

// Stand-in system values are read like every other file: a regular file or nothing.
TEST(Paths, SystemValuesComeOnlyFromRegularFiles) {
  testing::TestFolder runtime;
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path()));
  runtime.write("kaleidrop-system/sysctl/hw.model", "MacPro7,1\n");
  fs::create_directory(runtime.file("kaleidrop-system/sysctl/kern.ostype"));
  {
    // Opening a FIFO that has no writer normally blocks the reader, which blockedAReader() would
    // reveal.
    testing::PlantedFifo fifo(runtime.file("kaleidrop-system/sysctl/kern.osversion"));
    EXPECT_EQ(sysctlValue("hw.model"), "MacPro7,1");
    EXPECT_EQ(sysctlValue("kern.osversion"), std::nullopt);
    EXPECT_EQ(sysctlValue("kern.ostype"), std::nullopt);
    EXPECT_EQ(sysctlValue("hw.ncpu"), std::nullopt);
    EXPECT_FALSE(fifo.blockedAReader());
  }
  // A null array means the variable was not set, so it is removed rather than left empty.
  if (saved.isNull()) {
    qunsetenv("XDG_RUNTIME_DIR");
  } else {
    qputenv("XDG_RUNTIME_DIR", saved);
  }
}

}  // namespace
}  // namespace kd::platform
