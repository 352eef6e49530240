#include "live/mail/records/MailOptions.h"

#include "json/JsonFile.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(MailOptions, JsonWritesThemesOnlyWhenPresent) {
  const struct {
    MailOptions options;
    const char* text;
  } cases[] = {
      {MailOptions{}, R"({"compose":true,"arrival":true,"fetching":true,"glints":false,"reflection":0.55})"},
      {MailOptions{MailTheme::midnight, MailWritingStyle::shorthand, false, true, false, true, 0},
       R"({"theme":"midnight","writingStyle":"shorthand","compose":false,"arrival":true,"fetching":false,)"
       R"("glints":true,"reflection":0})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeJsonText(c.options), c.text);
    EXPECT_EQ(decodeJsonText<MailOptions>(c.text), c.options) << c.text;
  }
}

TEST(MailOptions, DecodingTakesValuesAsStored) {
  const auto options = decodeJsonText<MailOptions>(
      R"({"theme":"midnight","writingStyle":null,"compose":true,"arrival":false,"fetching":true,"glints":true,)"
      R"("reflection":0,"other":[1]})");
  EXPECT_EQ(options, (MailOptions{MailTheme::midnight, std::nullopt, true, false, true, true, 0}));
  EXPECT_EQ(options.envelope(), MailTheme::midnight);
  EXPECT_EQ(MailOptions{}.envelope(), MailTheme::classic);
}

TEST(MailOptions, DecodingRejectsMissingSwitchesAndUnknownThemes) {
  const std::string rest = R"("compose":true,"arrival":true,"fetching":true,"glints":false,"reflection":1})";
  for (const std::string& text : {
           std::string(R"({"theme":"classic"})"),
           std::string(R"({"theme":"Classic",)") + rest,
           std::string(R"({"theme":"sepia",)") + rest,
           std::string(R"({"theme":3,)") + rest,
           std::string(R"({"writingStyle":"Telegram",)") + rest,
           std::string(R"({"compose":true,"arrival":true,"fetching":true,"glints":false})"),
           std::string(R"({"compose":true,"arrival":true,"fetching":true,"glints":false,"reflection":"1"})"),
           std::string(R"({"compose":1,"arrival":true,"fetching":true,"glints":false,"reflection":1})"),
       }) {
    EXPECT_THROW(decodeJsonText<MailOptions>(text), JsonError) << text;
  }
}

TEST(MailOptions, TitlesFollowTheThemeTable) {
  const std::vector<std::string_view> themes = {"Classic Blue", "Wax Seal",    "Air Mail", "Herbarium",
                                                "Midnight Sky", "Love Letter", "Invoice",  "Graphite"};
  std::vector<std::string_view> titles;
  for (MailTheme theme : allCases<MailTheme>()) titles.push_back(title(theme));
  EXPECT_EQ(titles, themes);
  EXPECT_EQ(title(MailWritingStyle::shorthand), "Shorthand");
  EXPECT_EQ(allCases<MailWritingStyle>(),
            (std::vector{MailWritingStyle::postcard, MailWritingStyle::telegram, MailWritingStyle::shorthand}));
}

}  // namespace
}  // namespace kd
