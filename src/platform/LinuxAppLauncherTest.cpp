#include "platform/LinuxAppLauncher.h"

#include "testing/ScopedEnvironment.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTest>

namespace kd::platform {
namespace {

class LinuxAppLauncherTest : public ::testing::Test {
 protected:
  // A program that writes its working folder and then each argument, one a line, to
  // `output` (the whole file appears at once).
  std::string recorder(const std::string& name, const std::string& output) const {
    return folder.writeProgram("bin/" + name, QByteArray::fromStdString("#!/bin/sh\n{ pwd; for a in \"$@\"; do "
                                                                        "printf '%s\\n' \"$a\"; done; } > '" +
                                                                        output + ".part' && /bin/mv '" + output +
                                                                        ".part' '" + output + "'\n"));
  }

  // The lines `output` holds once it appears; none when it does not within a
  // generous bound.
  static std::optional<QStringList> lines(const std::string& output) {
    QFile file(QString::fromStdString(output));
    if (!QTest::qWaitFor([&] { return file.exists(); }, 10000) || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList read = QString::fromUtf8(file.readAll()).split('\n');
    read.removeLast();
    return read;
  }

  kd::testing::TestFolder folder;
  LinuxAppLauncher launcher;
};

// The command line a user's entry runs: quoting and escapes undone and field codes
// expanded as the desktop does it, in the entry's working folder.
TEST_F(LinuxAppLauncherTest, StartsTheEntrysCommandAsTheDesktopDoes) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("work place"))));
  const struct {
    const char* name;
    std::string lines;  // after Exec=<recorder>
    QStringList arguments;
  } cases[] = {
      {"codes", " %f %F %u %U", {}},
      {"percent", " 100%% a%%b", {"100%", "a%b"}},
      {"quoting",
       R"( 'single "quoted"' "double \\"quoted\\" \\$HOME" back\\ slash\\\\ '\s')",
       {R"(single "quoted")", R"(double "quoted" $HOME)", R"(back slash\)", " "}},
      {"no-shell", " ; echo $HOME > x | cat", {";", "echo", "$HOME", ">", "x", "|", "cat"}},
      {"entry-codes", " %i %c %k\nIcon=kd-app", {"--icon", "kd-app", "Recorder", "@entry"}},
      {"no-icon", " %i %c", {"Recorder"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string output = folder.file(std::string("out/") + c.name);
    QDir().mkpath(QString::fromStdString(folder.file("out")));
    const std::string entry = folder.write(
        std::string(c.name) + ".desktop", QByteArray::fromStdString("[Desktop Entry]\nType=Application\nName=Recorder\n"
                                                                    "Exec=" +
                                                                    recorder(c.name, output) + c.lines + "\n"));
    ASSERT_TRUE(launcher.open(entry));
    const auto read = lines(output);
    ASSERT_TRUE(read);
    QStringList expected = c.arguments;
    expected.replaceInStrings("@entry", QString::fromStdString(entry));
    EXPECT_EQ(read->mid(1), expected);
  }

  const std::string output = folder.file("out/path");
  const std::string entry = folder.write(
      "path.desktop",
      QByteArray::fromStdString("[Desktop Entry]\nType=Application\nName=Path\nExec=" + recorder("path", output) +
                                "\nPath=" + folder.file("work place") + "\n"));
  ASSERT_TRUE(launcher.open(entry));
  const auto read = lines(output);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->value(0), QString::fromStdString(folder.file("work place")));
}

// A terminal program is started inside the terminal the desktop finds on PATH; with
// none, opening fails rather than starting it where nobody sees it.
TEST_F(LinuxAppLauncherTest, TerminalEntriesRunInATerminal) {
  const std::string output = folder.file("out");
  const std::string entry = folder.write(
      "top.desktop", QByteArray::fromStdString("[Desktop Entry]\nType=Application\nName=Top\nTerminal=true\n"
                                               "Exec=" +
                                               recorder("top", output) + " --once\n"));
  {
    const kd::testing::ScopedEnvironment path("PATH", QByteArray::fromStdString(folder.file("no terminal")));
    EXPECT_FALSE(launcher.open(entry));
  }
  const std::string terminalLog = folder.file("terminal log");
  // Names GIO looks for; its separator before the command differs by terminal.
  folder.writeProgram("terminal/gnome-terminal",
                      QByteArray::fromStdString("#!/bin/sh\necho started > '" + terminalLog +
                                                "'\ncase \"$1\" in --|-e|-x) shift;; esac\nexec \"$@\"\n"));
  const kd::testing::ScopedEnvironment path("PATH", QByteArray::fromStdString(folder.file("terminal")));
  ASSERT_TRUE(launcher.open(entry));
  const auto read = lines(output);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mid(1), QStringList{"--once"});
  EXPECT_TRUE(QFile::exists(QString::fromStdString(terminalLog)));
}

TEST_F(LinuxAppLauncherTest, ReportsWhatCannotStart) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("Editor.app/Contents/MacOS"))));
  folder.writeProgram("Editor.app/Contents/MacOS/run", "#!/bin/sh\n");
  const std::string cases[] = {
      // A bundle holds nothing Linux can run.
      folder.file("Editor.app"),
      folder.write("link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n"),
      folder.write("hidden.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nExec=sh\nHidden=true\n"),
      folder.write("nowhere.desktop",
                   "[Desktop Entry]\nType=Application\nName=No\nExec=/nonexistent/kaleidrop-no-such-program\n"),
      folder.write("tryexec.desktop",
                   "[Desktop Entry]\nType=Application\nName=No\nTryExec=kaleidrop-no-such-program\nExec=sh\n"),
      folder.write("codes.desktop", "[Desktop Entry]\nType=Application\nName=Codes\nExec=%U\n"),
      folder.file("missing.desktop"),
      folder.write("notes.txt", "[Desktop Entry]\nType=Application\nName=Notes\nExec=sh\n"),
  };
  for (const std::string& path : cases) EXPECT_FALSE(launcher.open(path)) << path;
}

}  // namespace
}  // namespace kd::platform
