// The options of the Mail live icon: the envelope theme, the writing style of the
// composing animations, and which animations play.
#pragma once

#include "json/EnumCases.h"
#include "json/JsonFwd.h"

#include <optional>
#include <span>
#include <string_view>

namespace kd {

// Stored as the case name.
enum class MailTheme { classic, correspondence, airmail, herbarium, midnight, love, invoice, graphite };
constexpr EnumCase<MailTheme> kMailThemeCases[] = {
    {MailTheme::classic, "classic"},   {MailTheme::correspondence, "correspondence"},
    {MailTheme::airmail, "airmail"},   {MailTheme::herbarium, "herbarium"},
    {MailTheme::midnight, "midnight"}, {MailTheme::love, "love"},
    {MailTheme::invoice, "invoice"},   {MailTheme::graphite, "graphite"},
};
constexpr std::span<const EnumCase<MailTheme>> enumCases(MailTheme) { return kMailThemeCases; }

// The name the user sees ("Classic Blue", "Wax Seal", …).
std::string_view title(MailTheme theme);

// Stored as the case name.
enum class MailWritingStyle { postcard, telegram, shorthand };
constexpr EnumCase<MailWritingStyle> kMailWritingStyleCases[] = {
    {MailWritingStyle::postcard, "postcard"},
    {MailWritingStyle::telegram, "telegram"},
    {MailWritingStyle::shorthand, "shorthand"},
};
constexpr std::span<const EnumCase<MailWritingStyle>> enumCases(MailWritingStyle) { return kMailWritingStyleCases; }

// The stored value with its first letter in upper case ("Postcard").
std::string_view title(MailWritingStyle style);

struct MailOptions {
  // Absent: classic (see envelope()).
  std::optional<MailTheme> theme;
  // Absent: the plain variant of the composing and typing animations.
  std::optional<MailWritingStyle> writingStyle;
  bool compose = true;
  bool arrival = true;
  bool fetching = true;
  // The checking animation plays the "glint" cycle instead of "fetch".
  bool glints = false;
  // Strength of the reflection sweep of the arrival animation, 0…1.
  double reflection = 0.55;

  // The theme in use: `theme`, or classic.
  MailTheme envelope() const { return theme.value_or(MailTheme::classic); }

  bool operator==(const MailOptions&) const = default;
};

void encodeJson(JsonWriter& w, const MailOptions& v);
void decodeJson(const JsonValue& j, MailOptions& v, DecodeContext& context);

}  // namespace kd
