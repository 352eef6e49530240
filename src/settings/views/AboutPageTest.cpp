/*
 * Checks the texts of the About page, the wording composed for a testimonial and the behaviour of
 * the testimonial sheet. The sheet tests drive the real widgets, found by type or by button text,
 * and compare what reaches the clipboard or a mail address with the sheet's own message(). Mail is
 * caught by a URL handler that lasts as long as a MailCapture object, so a test without one sees
 * the case where no handler is registered.
 */
#include "settings/views/AboutPage.h"

#include "settings/views/TestimonialSheet.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

namespace kd {
namespace {

// A null channel leaves its key out altogether, which tests the absent value as distinct from an
// unknown one.
platform::PlistDictionary info(const char* channel) {
  platform::PlistDictionary result;
  if (channel != nullptr) result.push_back({"KaleidropChannel", platform::PlistValue{std::string(channel)}});
  result.push_back({"VelmoraReleaseName", platform::PlistValue{std::string("First Light")}});
  result.push_back({"CFBundleShortVersionString", platform::PlistValue{std::string("1.0.0")}});
  result.push_back({"CFBundleVersion", platform::PlistValue{std::string("1")}});
  result.push_back({"KaleidropSupportAddress", platform::PlistValue{std::string("support@pellwick.example")}});
  return result;
}

// Keeps the order in which findChildren yields the labels, and the page test compares the whole
// list, so moving a label in the page can fail it. Empty labels are left out.
QStringList texts(const QWidget& widget) {
  QStringList result;
  for (const QLabel* label : widget.findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) result << label->text();
  }
  return result;
}

// Matches the whole text, ellipsis included. On no match it records a failure and returns null,
// which a caller would then dereference.
QPushButton* button(const QWidget& widget, const QString& title) {
  for (QPushButton* candidate : widget.findChildren<QPushButton*>()) {
    if (candidate->text() == title) return candidate;
  }
  ADD_FAILURE() << "no button " << title.toStdString();
  return nullptr;
}

// "Studio" with a capital must give the plain title, as the channel is compared case-sensitively.
TEST(AboutPage, ShowsTheNameReleaseVersionAndTexts) {
  const struct {
    const char* channel;
    const char* title;
  } cases[] = {
      {"studio", "Kaleidrop Studio"}, {"Studio", "Kaleidrop"}, {"release", "Kaleidrop"}, {nullptr, "Kaleidrop"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const AboutPage page(info(c.channel), {});
    EXPECT_EQ(texts(page),
              (QStringList{c.title, "First Light", "Version 1.0.0 (1)", "Live Icons and Custom Icons for Linux",
                           ("Kaleidrop lets you customize your computer’s app icons and see what’s happening "
                            "right in the Dock, from your AI usage to the album playing in Apple Music or "
                            "Spotify."),
                           "Made by Torvind Pellwick."}));
  }
  // With an empty dictionary both numbers are empty, which leaves the two spaces around the
  // missing version and an empty pair of brackets.
  EXPECT_TRUE(texts(AboutPage({}, {})).contains("Version  ()"));
}

// Quote, name and profile are trimmed. The name " \n" therefore counts as missing, and the profile
// is then dropped too, since there is no name to link.
TEST(TestimonialMessage, ComposesTheBody) {
  const struct {
    const char* name;
    const char* quote;
    bool publish;
    const char* credit;
    const char* profile;
    const char* message;
  } cases[] = {
      {"private ignores name and profile", "  Love it.\n", false, "Ana", "x.example",
       "Love it.\n\nFor Torvind privately. Please keep this off the website and out of the app."},
      {"published with a name and a link", "Love it.", true, "  Ana ", " x.example ",
       "Love it.\n\nYou may publish this quote on the Kaleidrop website and in the app.\n\nCredit me as Ana.\n\n"
       "Link my credit to x.example"},
      {"published without a name", "Love it.", true, " \n", "x.example",
       "Love it.\n\nYou may publish this quote on the Kaleidrop website and in the app.\n\nCredit me anonymously."},
      {"published with a name only", "Love it.", true, "Ana", "  ",
       "Love it.\n\nYou may publish this quote on the Kaleidrop website and in the app.\n\nCredit me as Ana."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(testimonialMessage(c.quote, c.publish, c.credit, c.profile), c.message);
  }
}

// Captures the addresses the sheet hands to the desktop.
class MailCapture : public QObject {
  Q_OBJECT
 public:
  // The handler is registered for the whole process, so the destructor has to remove it; otherwise
  // later tests would call into a destroyed object.
  MailCapture() { QDesktopServices::setUrlHandler("mailto", this, "open"); }
  ~MailCapture() override { QDesktopServices::unsetUrlHandler("mailto"); }
  std::vector<QUrl> opened;
 public slots:
  // Must remain a slot with this name, because QDesktopServices invokes it by the string "open".
  void open(const QUrl& url) { opened.push_back(url); }
};

// The sheet comes first because members are initialised in the order of declaration and the other
// four are looked up inside it.
struct Sheet {
  TestimonialSheet sheet{"support@pellwick.example"};
  QPlainTextEdit* quote = sheet.findChild<QPlainTextEdit*>();
  QCheckBox* publish = sheet.findChild<QCheckBox*>();
  QPushButton* copy = button(sheet, "Copy");
  QPushButton* draft = button(sheet, "Open email draft…");
};

// Spaces, tabs and line breaks alone do not make a quote, while a single letter among spaces does.
TEST(TestimonialSheet, ABlankQuoteLeavesBothActionsOff) {
  Sheet s;
  s.quote->setPlainText(" \n\t ");
  EXPECT_FALSE(s.copy->isEnabled());
  EXPECT_FALSE(s.draft->isEnabled());
  s.quote->setPlainText(" x ");
  EXPECT_TRUE(s.copy->isEnabled());
  EXPECT_TRUE(s.draft->isEnabled());
}

TEST(TestimonialSheet, CopyPutsTheMessageOnTheClipboard) {
  Sheet s;
  s.quote->setPlainText("Love it.");
  s.copy->click();
  EXPECT_EQ(QApplication::clipboard()->text(), s.sheet.message());
  EXPECT_EQ(s.sheet.notice(), "Copied for email.");
}

TEST(TestimonialSheet, TheDraftCarriesTheWholeBodyAndASubjectThatFollowsTheSwitch) {
  MailCapture mail;
  Sheet s;
  // Holds characters with a meaning of their own in a URL: unencoded, "&" would end the body's
  // value and "#" would start a fragment. The accented letters, the tick and the line break test
  // the encoding beyond ASCII and across lines.
  s.quote->setPlainText("Tom & Jerry = 100% #1 + ünïcødé ✓\nsecond line");
  // The private draft is sent first and the public one second, the order of the subjects below.
  for (const bool publish : {false, true}) {
    s.publish->setChecked(publish);
    s.draft->click();
  }
  ASSERT_EQ(mail.opened.size(), 2U);
  const char* subjects[] = {"Private Kaleidrop feedback", "Kaleidrop testimonial"};
  for (std::size_t i = 0; i < 2; ++i) {
    const QUrl& url = mail.opened[i];
    EXPECT_EQ(url.path(), "support@pellwick.example");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), subjects[i]);
    // message() follows the switch, which the loop above left on. It is set back to the state in
    // which this draft was made, or the first body would be compared with the public wording.
    s.publish->setChecked(i == 1);
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), s.sheet.message());
  }
  // A draft that was handed over leaves no notice, in contrast to the next test.
  EXPECT_TRUE(s.sheet.notice().isEmpty());
}

// No MailCapture exists here, so the address goes to the platform, which must turn it down for the
// notice to appear.
TEST(TestimonialSheet, WithoutAMailHandlerItSaysToCopy) {
  Sheet s;
  s.quote->setPlainText("Love it.");
  s.draft->click();
  EXPECT_EQ(s.sheet.notice(), "Use Copy to send your message from your preferred email app.");
}

TEST(TestimonialSheet, TheProfileFieldNeedsPublicationAndANameAndKeepsItsText) {
  Sheet s;
  // isVisible() is false for the children of a hidden window, so without this the checks for
  // visible fields could not pass.
  s.sheet.show();
  const QList<QLineEdit*> fields = s.sheet.findChildren<QLineEdit*>();
  // The two fields are told apart by their order alone: the name first, the profile second.
  ASSERT_EQ(fields.size(), 2);
  QLineEdit* credit = fields[0];
  QLineEdit* profile = fields[1];
  EXPECT_FALSE(credit->isVisible());
  s.publish->setChecked(true);
  EXPECT_TRUE(credit->isVisible());
  EXPECT_FALSE(profile->isVisible());
  credit->setText("Ana");
  profile->setText("x.example");
  EXPECT_TRUE(profile->isVisible());
  // Turning publication off hides the fields but must not clear them; turning it on again brings
  // back the name, and with it the profile field.
  s.publish->setChecked(false);
  EXPECT_FALSE(credit->isVisible());
  s.publish->setChecked(true);
  EXPECT_EQ(credit->text(), "Ana");
  EXPECT_TRUE(profile->isVisible());
}

}  // namespace
}  // namespace kd

#include "AboutPageTest.moc"
