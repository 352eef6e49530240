// What the Messages live icon follows in Messages: whether someone is typing in the
// open conversation and the unread count on Messages' Dock tile. Both are read on
// demand from the accessibility trees, the count from the real dock's layout while one
// is followed; each read blocks for up to the messaging timeout
// per request, so it belongs on a worker thread, never the main one.
//
// The rows of a conversation are other people's messages: their descriptions are only
// compared in memory, never logged or kept after the read.
#pragma once

#include "json/EnumCases.h"
#include "platform/BundleStrings.h"
#include "platform/DesktopServices.h"
#include "platform/SystemPlaces.h"

#include <QUrl>

#include <optional>
#include <span>
#include <string_view>

namespace kd {

enum class ConversationActivity { unavailable, idle, typing, permission };
constexpr EnumCase<ConversationActivity> kConversationActivityCases[] = {
    {ConversationActivity::unavailable, "Open a conversation in Messages"},
    {ConversationActivity::idle, "Conversation idle"},
    {ConversationActivity::typing, "Incoming typing"},
    {ConversationActivity::permission, "Accessibility access needed"},
};
constexpr std::span<const EnumCase<ConversationActivity>> enumCases(ConversationActivity) {
  return kConversationActivityCases;
}

class MessagesSignal {
 public:
  // Loads the system's accessibility strings of the Messages interface from under the
  // root of `places`.
  MessagesSignal(const platform::DesktopServices& desktop, const platform::SystemPlaces& places);

  // The file URL of "/System/Applications/Messages.app" under the system's root, the
  // only place Messages is looked for.
  static QUrl url(const platform::SystemPlaces& places);

  // Whether the newest rows of the open conversation hold the typing indicator.
  ConversationActivity read() const;
  // The unread count on Messages' Dock tile: 0 without a badge; none when it cannot be
  // read.
  std::optional<long long> unreadBadge() const;
  // Whether an accessibility description is the typing indicator's text.
  bool matches(std::string_view description) const;

 private:
  platform::DesktopServices desktop_;
  std::string messagesPath_;
  std::optional<platform::BundleStrings> labels_;
};

// Turns successive unread counts into arrivals.
struct UnreadChange {
  std::optional<long long> previous;

  // True when the count rose from a known one; remembers `count` in every case, so the
  // first reading, and the first after a missing one, only primes.
  bool increased(std::optional<long long> count);
};

}  // namespace kd
