#include "live/mail/records/MailOptions.h"

#include "json/JsonCodec.h"

namespace kd {

BOOST_DESCRIBE_STRUCT(MailOptions, (), (theme, writingStyle, compose, arrival, fetching, glints, reflection))

namespace {

// In case order.
constexpr std::string_view kThemeTitles[] = {"Classic Blue", "Wax Seal",    "Air Mail", "Herbarium",
                                             "Midnight Sky", "Love Letter", "Invoice",  "Graphite"};
constexpr std::string_view kWritingStyleTitles[] = {"Postcard", "Telegram", "Shorthand"};

}  // namespace

std::string_view title(MailTheme theme) { return kThemeTitles[static_cast<std::size_t>(theme)]; }
std::string_view title(MailWritingStyle style) { return kWritingStyleTitles[static_cast<std::size_t>(style)]; }

void encodeJson(JsonWriter& w, const MailOptions& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, MailOptions& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
