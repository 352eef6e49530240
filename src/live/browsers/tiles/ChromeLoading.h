// Whether Chrome's front window is loading a page, asked with one Apple event: the
// 'ldng' property of the active tab ('acTa') of window 1. Every outcome is one
// ChromeActivity; the reader never throws and keeps nothing between calls.
#pragma once

#include "json/EnumCases.h"

#include <cstdint>

namespace kd {

namespace platform {
class Automation;
}

enum class ChromeActivity { waiting, idle, loading, accessibility, automation, unavailable };

constexpr EnumCase<ChromeActivity> kChromeActivityCases[] = {
    {ChromeActivity::waiting, "waiting"},       {ChromeActivity::idle, "idle"},
    {ChromeActivity::loading, "loading"},       {ChromeActivity::accessibility, "accessibility"},
    {ChromeActivity::automation, "automation"}, {ChromeActivity::unavailable, "unavailable"},
};
constexpr std::span<const EnumCase<ChromeActivity>> enumCases(ChromeActivity) { return kChromeActivityCases; }

namespace ChromeLoading {

// How long Chrome has to answer, in seconds.
inline constexpr double kReplyTimeout = 0.35;

// Asks the Chrome process `pid`. With `prompt` the system may ask the user for consent
// first. Gives idle, loading, automation or unavailable. Blocks for up to
// kReplyTimeout: never call it on the main thread.
ChromeActivity read(std::int32_t pid, bool prompt, platform::Automation& automation);

}  // namespace ChromeLoading

}  // namespace kd
