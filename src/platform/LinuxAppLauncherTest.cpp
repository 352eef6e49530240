#include "platform/LinuxAppLauncher.h"

#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTest>

namespace kd::platform {
namespace {

class LinuxAppLauncherTest : public ::testing::Test {
 protected:
  // Writes `text` to `name` in the test folder; returns its path.
  std::string write(const std::string& name, const QByteArray& text) const { return folder_.write(name, text); }

  testing::TestFolder folder_;
};

TEST_F(LinuxAppLauncherTest, OnlyADesktopApplicationHasACommand) {
  using Arguments = std::vector<std::string>;
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder_.file("Editor.app/Contents/MacOS"))));
  write("Editor.app/Contents/MacOS/run", "#!/bin/sh\n");
  const struct {
    std::string path;
    std::optional<Arguments> command;
  } cases[] = {
      {write("edit.desktop", "[Desktop Entry]\nType=Application\nName=Edit\nExec=\"/opt/My App/edit\" %U --new\n"),
       Arguments{"/opt/My App/edit", "--new"}},
      // A bundle holds nothing Linux can run.
      {folder_.file("Editor.app"), std::nullopt},
      {write("link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n"), std::nullopt},
      {write("hidden.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nExec=gone\nHidden=true\n"), std::nullopt},
      {write("invalid.desktop", "[Desktop Entry]\nType=Application\nName=Bad\nExec=bad %z\n"), std::nullopt},
      {write("codes.desktop", "[Desktop Entry]\nType=Application\nName=Codes\nExec=%U\n"), std::nullopt},
      {write("empty.desktop", "[Desktop Entry]\nType=Application\nName=Empty\nExec=\"\" x\n"), std::nullopt},
      {folder_.file("missing.desktop"), std::nullopt},
      {write("notes.txt", "[Desktop Entry]\nType=Application\nName=Notes\nExec=notes\n"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LinuxAppLauncher::command(c.path), c.command) << c.path;
}

TEST_F(LinuxAppLauncherTest, OpeningStartsTheCommandAndReportsWhatCannotStart) {
  const std::string marker = folder_.file("opened file");
  const std::string entry = write("touch.desktop", QByteArray::fromStdString("[Desktop Entry]\nType=Application\n"
                                                                             "Name=Touch\nExec=touch \"" +
                                                                             marker + "\" %f\n"));
  LinuxAppLauncher launcher;
  ASSERT_TRUE(launcher.open(entry));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(QString::fromStdString(marker)); }, 10000));

  EXPECT_FALSE(launcher.open(folder_.file("Editor.app")));
  EXPECT_FALSE(launcher.open(write("nowhere.desktop",
                                   "[Desktop Entry]\nType=Application\nName=No\n"
                                   "Exec=/nonexistent/kaleidrop-no-such-program\n")));
}

}  // namespace
}  // namespace kd::platform
