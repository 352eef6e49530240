#include "platform/DesktopEntry.h"

#include <gtest/gtest.h>

namespace kd::platform {
namespace {

TEST(DesktopEntry, ReadsTheDesktopEntryGroupOnly) {
  const auto entry = parseDesktopEntry(R"(# A comment
[Desktop Entry]
Type = Application
Name=Text\sEditor\\Pro
Icon=accessories-text-editor
Exec="/opt/My App/bin/edit" %U
NoDisplay=true
Hidden=false
Name[de]

[Desktop Action new-window]
Name=New Window
Exec=edit --new
)",
                                       "");
  ASSERT_TRUE(entry);
  EXPECT_EQ(*entry, (DesktopEntry{.type = "Application",
                                  .name = "Text Editor\\Pro",
                                  .icon = "accessories-text-editor",
                                  .exec = "\"/opt/My App/bin/edit\" %U",
                                  .hidden = false,
                                  .noDisplay = true}));
  EXPECT_FALSE(parseDesktopEntry("[Desktop Action x]\nName=X\n", ""));
  EXPECT_FALSE(parseDesktopEntry(QByteArray("\x00\xff\xfe", 3), ""));
}

TEST(DesktopEntry, PicksTheNameOfTheBestMatchingLocale) {
  const QByteArray text =
      "[Desktop Entry]\n"
      "Name[de_CH@euro]=Swiss euro\n"
      "Name[de_CH]=Swiss\n"
      "Name=Plain\n"
      "Name[de@euro]=German euro\n"
      "Name[de]=German\n"
      "Name[fr]=French\n";
  const struct {
    const char* locale;
    const char* name;
  } cases[] = {
      {"de_CH@euro", "Swiss euro"}, {"de_CH", "Swiss"}, {"de_AT@euro", "German euro"},
      {"de_AT", "German"},          {"de", "German"},   {"fr_FR", "French"},
      {"it_IT", "Plain"},           {"", "Plain"},
  };
  for (const auto& c : cases) {
    const auto entry = parseDesktopEntry(text, c.locale);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, c.name) << c.locale;
  }
  // A localised name that does not match never stands in for a missing plain Name.
  EXPECT_EQ(parseDesktopEntry("[Desktop Entry]\nName[fr]=French\n", "de_DE")->name, "");
}

TEST(DesktopEntry, ExecProgramIsTheFirstWordUnquoted) {
  const struct {
    const char* exec;
    const char* program;
  } cases[] = {
      {"firefox %u", "firefox"},
      {"  /usr/bin/gimp-2.10\t%U", "/usr/bin/gimp-2.10"},
      {R"("/opt/My App/app" --flag)", "/opt/My App/app"},
      {R"("/opt/say \"hi\"/app")", "/opt/say \"hi\"/app"},
      {R"("/opt/unterminated)", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(execProgram(c.exec), c.program) << c.exec;
}

// Opened with no files: quoting undone, field codes dropped, and lines the standard
// calls invalid refused rather than run in some guessed form.
TEST(DesktopEntry, ExecArgumentsUndoQuotingAndDropFieldCodes) {
  using Arguments = std::vector<std::string>;
  const struct {
    const char* exec;
    std::optional<Arguments> arguments;
  } cases[] = {
      {"firefox %u", Arguments{"firefox"}},
      {"gimp-2.10 %U --new", Arguments{"gimp-2.10", "--new"}},
      {"app %f %F %u %U %i %c %k", Arguments{"app"}},
      {"app %d %D %n %N %v %m", Arguments{"app"}},
      {"app --file=%f 100%%", Arguments{"app", "--file=", "100%"}},
      {" \tapp\t\ta  b\n", Arguments{"app", "a", "b"}},
      {R"("/opt/My App/app" --flag)", Arguments{"/opt/My App/app", "--flag"}},
      {R"(sh -c "echo \"\$HOME\" \`id\` \\ | cat")", Arguments{"sh", "-c", R"(echo "$HOME" `id` \ | cat)"}},
      {R"(app "" x)", Arguments{"app", "", "x"}},
      {R"(app --name="a b")", Arguments{"app", "--name=a b"}},
      {"app ; rm -rf ~ > x", Arguments{"app", ";", "rm", "-rf", "~", ">", "x"}},
      {"", Arguments{}},
      {R"("/opt/unterminated)", std::nullopt},
      {"app %x", std::nullopt},
      {"app 100%", std::nullopt},
      {"app %1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(execArguments(c.exec), c.arguments) << c.exec;
}

}  // namespace
}  // namespace kd::platform
