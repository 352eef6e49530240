/*
 * Checks the gallery in both of its forms against a recording binding: the tile titles and their
 * order, which tile is active, which picture each shows and what a click stores. A last test
 * points the gallery at an empty folder to show that choosing does not depend on the pictures.
 */
#include "live/mail/views/MailPresetGallery.h"

#include "artwork/controls/ArtworkChoiceButton.h"
#include "artwork/controls/ControlTesting.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

namespace kd {
namespace {

// The options the gallery edits, every value written, and the calls of `picked`.
struct BoundMail : testing::BoundValue<MailOptions> {
  int picked = 0;
  std::function<void()> onPicked() {
    // The callback keeps a pointer to this object, so the BoundMail must stay in place and outlive
    // the gallery.
    return [this] { ++picked; };
  }
};

// Reads the accessible names, so the titles are checked as assistive tools get them.
std::vector<QString> titles(const MailPresetGallery& gallery) {
  std::vector<QString> result;
  for (const auto* tile : gallery.tiles()) result.push_back(tile->accessibleName());
  return result;
}

std::vector<bool> active(const MailPresetGallery& gallery) {
  std::vector<bool> result;
  for (const auto* tile : gallery.tiles()) result.push_back(tile->isActive());
  return result;
}

TEST(MailPresetGallery, ThemeTilesChooseTheEnvelope) {
  BoundMail mail;
  // The style, compose and reflection values are set so that the comparison after the click can
  // show they survive a change of theme.
  mail.value = {.writingStyle = MailWritingStyle::telegram, .compose = false, .reflection = 0.3};
  MailPresetGallery gallery(mail.binding(), false, mail.onPicked());
  EXPECT_EQ(titles(gallery), (std::vector<QString>{"Classic Blue", "Wax Seal", "Air Mail", "Herbarium", "Midnight Sky",
                                                   "Love Letter", "Invoice", "Graphite"}));
  EXPECT_EQ(active(gallery), (std::vector{true, false, false, false, false, false, false, false}))
      << "Classic Blue while no theme is set";
  // Tile 4 is Midnight Sky, and a theme tile shows its own idle picture whichever theme is active.
  EXPECT_EQ(gallery.picturePath(4), ":/MailFrames/midnight/idle.png");

  QTest::mouseClick(gallery.tiles()[4], Qt::LeftButton);
  ASSERT_EQ(mail.writes.size(), 1u);
  // The whole value is compared: the theme is new and the other three fields are as they were.
  EXPECT_EQ(mail.value, (MailOptions{.theme = MailTheme::midnight,
                                     .writingStyle = MailWritingStyle::telegram,
                                     .compose = false,
                                     .reflection = 0.3}));
  EXPECT_EQ(mail.picked, 1);
  EXPECT_EQ(active(gallery), (std::vector{false, false, false, false, true, false, false, false}));
}

TEST(MailPresetGallery, WritingTilesFollowTheChosenTheme) {
  BoundMail mail;
  // Passing true selects the writing styles, with the default tile in front of them.
  MailPresetGallery gallery(mail.binding(), true, mail.onPicked());
  EXPECT_EQ(titles(gallery), (std::vector<QString>{"Envelope default", "Postcard", "Telegram", "Shorthand"}));
  EXPECT_EQ(active(gallery), (std::vector{true, false, false, false}));
  // No theme is set yet, so the samples come from the classic envelope.
  EXPECT_TRUE(gallery.picturePath(1).startsWith(":/MailFrames/classic/")) << gallery.picturePath(1).toStdString();

  // The value is changed behind the gallery's back, as another panel would do it, so the tiles
  // follow only once refresh() is called.
  mail.value.theme = MailTheme::airmail;
  gallery.refresh();
  // The loop includes tile 0, since the envelope default has a sample of the theme too.
  for (std::size_t tile = 0; tile < gallery.tiles().size(); ++tile) {
    EXPECT_TRUE(gallery.picturePath(tile).startsWith(":/MailFrames/airmail/")) << tile;
  }
  QTest::mouseClick(gallery.tiles()[3], Qt::LeftButton);
  EXPECT_EQ(mail.value, (MailOptions{.theme = MailTheme::airmail, .writingStyle = MailWritingStyle::shorthand}));
  // Going back to the default must clear the style chosen just before.
  QTest::mouseClick(gallery.tiles()[0], Qt::LeftButton);
  EXPECT_EQ(mail.value.writingStyle, std::nullopt) << "the envelope default stores no style";
  // One call for each of the two clicks; refresh() adds none.
  EXPECT_EQ(mail.picked, 2);
  EXPECT_EQ(active(gallery), (std::vector{true, false, false, false}));
}

TEST(MailPresetGallery, AMissingPictureLeavesATileThatCanStillBeChosen) {
  // The folder holds no pictures, so every lookup below it comes back empty.
  testing::TestFolder empty;
  BoundMail mail;
  MailPresetGallery gallery(mail.binding(), false, mail.onPicked(), QString::fromStdString(empty.path() + "/"));
  EXPECT_TRUE(gallery.picturePath(2).isEmpty());
  QTest::mouseClick(gallery.tiles()[2], Qt::LeftButton);
  // Tile 2 is Air Mail, stored although it has nothing to show.
  EXPECT_EQ(mail.value.theme, MailTheme::airmail);
  EXPECT_EQ(mail.picked, 1);
}

}  // namespace
}  // namespace kd
