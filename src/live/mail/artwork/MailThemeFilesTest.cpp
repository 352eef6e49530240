/*
 * Checks which picture file the mail theme lookups choose and which idle pictures they load, using
 * a test folder laid out with the bundle's MailFrames tree. Each test writes just the files it
 * needs, so a picture left unwritten plays the part of one the bundle lacks.
 */
#include "live/mail/artwork/MailThemeFiles.h"

#include "testing/TestFolder.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

class MailThemeFiles : public ::testing::Test {
 protected:
  // Ends in a slash, and both lookups under test are given it in that form.
  QString root() const { return QString::fromStdString(folder.path()) + u'/'; }
  std::string frames(const std::string& relative) const { return folder.write("MailFrames/" + relative, "png"); }

  testing::TestFolder folder;
};

TEST_F(MailThemeFiles, SamplePicturesByThemeStyleAndComposing) {
  frames("love/idle.png");
  frames("love/sample.png");
  frames("love/telegram-sample.png");
  struct Case {
    MailTheme theme;
    std::optional<MailWritingStyle> writing;
    bool composing;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {MailTheme::love, MailWritingStyle::telegram, true, "MailFrames/love/telegram-sample.png"},
      {MailTheme::love, std::nullopt, true, "MailFrames/love/sample.png"},
      {MailTheme::love, MailWritingStyle::telegram, false, "MailFrames/love/idle.png"},  // the style is ignored
      {MailTheme::love, MailWritingStyle::shorthand, true, std::nullopt},                // not in the bundle
      {MailTheme::airmail, std::nullopt, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto path = sampleURL(c.theme, c.writing, c.composing, root());
    // Presence is compared first and a mismatch ends the test, so `*c.file` below is read only
    // when both sides hold a value.
    ASSERT_EQ(path.has_value(), c.file.has_value()) << c.file.value_or("none");
    if (path) {
      EXPECT_EQ(path->toStdString(), folder.file(*c.file));
    }
  }
}

TEST_F(MailThemeFiles, IdleSourcesLeaveOutMissingAndUnreadablePictures) {
  folder.write("MailFrames/classic/idle.png", "classic bytes");
  folder.write("MailFrames/midnight/idle.png", "midnight bytes");
  // A directory with the picture's name exists but has no bytes to read, so love must be absent
  // from the map rather than present with empty data.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("MailFrames/love/idle.png"))));  // not a file
  const auto sources = readIdleSources(root());
  EXPECT_EQ(sources, (std::map<MailTheme, QByteArray>{{MailTheme::classic, "classic bytes"},
                                                      {MailTheme::midnight, "midnight bytes"}}));
}

}  // namespace
}  // namespace kd
