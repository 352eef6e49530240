/*
 * Writes desktop entries into a test folder, reads them back with readDesktopEntry and compares
 * either the fields or the start of the refusal. A second test reads one file under several values
 * of LANGUAGE and checks which Name is chosen. Nothing is launched, so an Exec line only has to
 * name a program that can be found: the tests count on sh being in PATH.
 */
#include "platform/DesktopEntry.h"

#include "testing/ScopedEnvironment.h"
#include "testing/TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kd::platform {
namespace {

using ::testing::StartsWith;

// The expected refusals spell this name out, so a change here has to be made there too.
constexpr const char* kMissingProgram = "kaleidrop-no-such-program";

// Supplies the group header and Type, so that a case shows only the lines it is about. Cases that
// test the header or the Type write their text in full.
QByteArray application(const std::string& lines) {
  return QByteArray::fromStdString("[Desktop Entry]\nType=Application\n" + lines);
}

// One table holds accepted and refused entries; a case with a non-empty `refusal` is a refused
// one. In editor.desktop `\s` is the key file's escape for a space, and the missing program of its
// action must do no harm, because only the [Desktop Entry] group is read.
TEST(DesktopEntry, ReadsWhatGioWouldStartAndSaysWhyItRefusesTheRest) {
  const kd::testing::TestFolder folder;
  // The space in "My App" is what makes the quotes in spaced.desktop necessary: without them the
  // Exec line would split there and name a program that doesn't exist.
  const std::string program = folder.writeProgram("My App/run", "#!/bin/sh\n");
  // Made before the loop; its case has no text, so the loop reads the FIFO itself and writes
  // nothing over it.
  ASSERT_EQ(::mkfifo(folder.file("fifo.desktop").c_str(), 0600), 0);
  // Fields a case leaves out keep their defaults and are still compared, so path.desktop also
  // checks that no icon name is set, and bus.desktop that the executable is empty.
  const struct Case {
    const char* file;
    QByteArray text;  // none: the file is left as it is
    // An accepted entry's fields, or the start of the refusal.
    std::string name, executable, iconFile, iconName;
    bool shown = true;
    // Compared as a prefix, so quote.desktop can stop at the bracket, before GLib's own wording of
    // the parse error.
    std::string refusal;
  } cases[] = {
      {.file = "editor.desktop",
       .text = application("Name=Text\\sEditor\nIcon=accessories-text-editor\nExec=sh -c 'exit 0' %U\n"
                           "\n[Desktop Action new]\nName=New\nExec=" +
                           std::string(kMissingProgram) + "\n"),
       .name = "Text Editor",
       .executable = "sh",
       .iconName = "accessories-text-editor"},
      {.file = "spaced.desktop",
       .text = application("Name=Spaced\nExec=\"" + program + "\" --flag %f\n"),
       .name = "Spaced",
       .executable = program},
      // A file name where a theme name belongs is looked up as the theme name.
      {.file = "png.desktop",
       .text = application("Name=Png\nExec=sh\nIcon=kd-app.png\n"),
       .name = "Png",
       .executable = "sh",
       .iconName = "kd-app"},
      {.file = "path.desktop",
       .text = application("Name=Path\nExec=sh\nIcon=/opt/pictures/app.svg\n"),
       .name = "Path",
       .executable = "sh",
       .iconFile = "/opt/pictures/app.svg"},
      {.file = "quiet.desktop",
       .text = application("Name=Quiet\nExec=sh\nNoDisplay=true\n"),
       .name = "Quiet",
       .executable = "sh",
       .shown = false},
      {.file = "bus.desktop", .text = application("Name=Bus\nDBusActivatable=true\n"), .name = "Bus"},
      {.file = "tool.desktop",
       .text = application("Name=Tool\nTryExec=" + std::string(kMissingProgram) + "\nExec=sh\n"),
       .refusal = "“Tool” needs the program “kaleidrop-no-such-program”, which isn’t installed."},
      {.file = "gone.desktop",
       .text = application("Name=Gone\nExec=" + std::string(kMissingProgram) + " %U\n"),
       .refusal = "“Gone” needs the program “kaleidrop-no-such-program”, which isn’t installed."},
      {.file = "hidden.desktop",
       .text = application("Name=Hidden\nExec=sh\nHidden=true\n"),
       .refusal = "“Hidden” was deleted (its desktop entry says Hidden=true)."},
      {.file = "site.desktop",
       .text = "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n",
       .refusal = "“Site” isn’t an application (its desktop entry says Type=Link)."},
      {.file = "action.desktop",
       .text = "[Desktop Action x]\nName=X\n\n[Desktop Entry]\nType=Application\nName=X\nExec=sh\n",
       .refusal = "The desktop entry “action.desktop” doesn’t start with a [Desktop Entry] group."},
      {.file = "nameless.desktop",
       .text = application("Exec=sh\n"),
       .refusal = "The desktop entry “nameless.desktop” has no Name."},
      {.file = "quote.desktop",
       .text = application("Name=Quote\nExec=\"sh\n"),
       .refusal = "“Quote” has an Exec line that can’t be read ("},
      {.file = "empty.desktop",
       .text = application("Name=Empty\nExec=\n"),
       .refusal = "“Empty” names no program to start (its Exec line is empty)."},
      {.file = "binary.desktop",
       .text = QByteArray("\x00\xff\xfe\n", 4),
       .refusal = "The desktop entry “binary.desktop” doesn’t start with a [Desktop Entry] group."},
      {.file = "missing.desktop", .refusal = "The desktop entry “missing.desktop” can’t be read."},
      // A FIFO would block a plain read for ever.
      {.file = "fifo.desktop", .refusal = "The desktop entry “fifo.desktop” can’t be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A default QByteArray is null, which picks the path without writing: missing.desktop then
    // stays absent.
    const std::string path = c.text.isNull() ? folder.file(c.file) : folder.write(c.file, c.text);
    const DesktopEntryReading reading = readDesktopEntry(path);
    if (!c.refusal.empty()) {
      EXPECT_FALSE(reading.entry);
      EXPECT_THAT(reading.refusal, StartsWith(c.refusal));
      continue;
    }
    // An ASSERT, because the lines below dereference the entry; on failure it prints the
    // unexpected refusal.
    ASSERT_TRUE(reading.entry) << reading.refusal;
    EXPECT_EQ(reading.refusal, "");
    EXPECT_EQ(reading.entry->name, c.name);
    EXPECT_EQ(reading.entry->executable, c.executable);
    EXPECT_EQ(reading.entry->iconFile, c.iconFile);
    // Only the best name is compared, so further names that GIO may add as fallbacks don't matter.
    EXPECT_EQ(reading.entry->iconNames.empty() ? "" : reading.entry->iconNames.front(), c.iconName);
    EXPECT_EQ(reading.entry->shown, c.shown);
  }
}

TEST(DesktopEntry, NamesFollowTheUsersLanguages) {
  const kd::testing::TestFolder folder;
  // The plain Name stands between the translated ones, so neither the first nor the last line of
  // the file wins by its position.
  const std::string path = folder.write("calc.desktop", application("Exec=sh\n"
                                                                    "Name[de_CH]=Swiss\n"
                                                                    "Name=Plain\n"
                                                                    "Name[de]=German\n"
                                                                    "Name[fr]=French\n"
                                                                    "Name[sr@latin]=Latin\n"));
  // LANGUAGE is a list separated by colons, tried in order. de_AT has no line of its own and falls
  // back to de; it:de finds nothing for it and takes German before the plain Name. sr_RS@latin
  // drops the country but keeps the modifier, while sr alone must not match sr@latin.
  const struct {
    const char* language;
    const char* name;
  } cases[] = {
      {"de_CH", "Swiss"}, {"de_AT", "German"},   {"fr:de", "French"},      {"it:de", "German"},
      {"it", "Plain"},    {"sr@latin", "Latin"}, {"sr_RS@latin", "Latin"}, {"sr", "Plain"},
  };
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so that a case's language doesn't reach the next. LANGUAGE
    // outranks LC_ALL, LC_MESSAGES and LANG, so the machine's own settings don't decide.
    const kd::testing::ScopedEnvironment language("LANGUAGE", c.language);
    const auto entry = readDesktopEntry(path).entry;
    ASSERT_TRUE(entry) << c.language;
    EXPECT_EQ(entry->name, c.name) << c.language;
  }
}

}  // namespace
}  // namespace kd::platform
