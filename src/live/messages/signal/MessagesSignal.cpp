#include "live/messages/signal/MessagesSignal.h"

#include "platform/AppBundle.h"
#include "platform/DockLayout.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

namespace kd {
namespace {

using platform::AXElement;
using platform::AXError;

// The system's strings of the Messages interface, among them the typing indicator's.
constexpr std::string_view kLabelsBundle =
    "/System/iOSSupport/System/Library/AccessibilityBundles/ChatKitFramework.axbundle";
constexpr std::string_view kLabelsTable = "Accessibility";
// How long one request to Messages or the Dock may take.
constexpr double kMessagingTimeout = 0.15;
// The transcript lies among the first elements of the window; the cap bounds a read.
constexpr std::size_t kTranscriptSearchLimit = 160;
// The typing indicator is always among the newest rows.
constexpr std::size_t kNewestRows = 10;

QString cleanPath(const QString& path) { return QDir::cleanPath(path); }

// Whether `text` is `pattern` with something in place of its one `placeholder`.
bool fillsTemplate(std::string_view text, std::string_view pattern, std::string_view placeholder) {
  const std::size_t at = pattern.find(placeholder);
  if (at == std::string_view::npos || pattern.find(placeholder, at + placeholder.size()) != std::string_view::npos) {
    return false;
  }
  const std::string_view before = pattern.substr(0, at);
  const std::string_view after = pattern.substr(at + placeholder.size());
  return text.size() > before.size() + after.size() && text.starts_with(before) && text.ends_with(after);
}

// The count a badge's `text` shows: 0 for none; nothing for a text that is no number.
std::optional<long long> unreadCount(const std::string& text) {
  if (text.empty()) return 0;
  // The badge as the user's locale writes numbers, grouping separators and all.
  bool ok = false;
  const double number = QLocale().toDouble(QString::fromStdString(text), &ok);
  if (!ok || !std::isfinite(number) || std::abs(number) > 1e15) return std::nullopt;
  return static_cast<long long>(number);
}

}  // namespace

MessagesSignal::MessagesSignal(const platform::DesktopServices& desktop, const platform::SystemPlaces& places)
    : desktop_(desktop),
      messagesPath_(cleanPath(url(places).toLocalFile()).toStdString()),
      labels_(platform::BundleStrings::open(places.fixedPath(kLabelsBundle))) {}

QUrl MessagesSignal::url(const platform::SystemPlaces& places) {
  return QUrl::fromLocalFile(QString::fromStdString(places.fixedPath("/System/Applications/Messages.app")));
}

ConversationActivity MessagesSignal::read() const {
  if (!desktop_.trust.isTrusted()) return ConversationActivity::permission;
  const auto bundle = platform::readAppBundle(messagesPath_);
  if (!bundle) return ConversationActivity::unavailable;
  std::optional<std::int32_t> pid;
  for (const platform::RunningApplication& app : desktop_.runningApplications.applications()) {
    if (app.bundleIdentifier == bundle->identifier && !app.bundlePath.empty() &&
        cleanPath(QString::fromStdString(app.bundlePath)).toStdString() == messagesPath_) {
      pid = app.pid;
      break;
    }
  }
  if (!pid) return ConversationActivity::unavailable;

  platform::Accessibility& ax = desktop_.accessibility;
  const AXElement application = ax.applicationElement(*pid);
  ax.setMessagingTimeout(application, kMessagingTimeout);
  const platform::AXRead window = ax.copyAttribute(application, "AXMainWindow");
  const auto* mainWindow = window.as<AXElement>();
  if (!mainWindow) return ConversationActivity::unavailable;

  // Breadth first, as the transcript sits a few levels below the window.
  std::deque<AXElement> queue{*mainWindow};
  std::optional<AXElement> transcript;
  for (std::size_t index = 0; index < queue.size() && index < kTranscriptSearchLimit; ++index) {
    const AXElement element = queue[index];
    const platform::AXRead identifier = ax.copyAttribute(element, "AXIdentifier");
    if (const auto* name = identifier.as<std::string>(); name && *name == "TranscriptCollectionView") {
      transcript = element;
      break;
    }
    const platform::AXRead children = ax.copyAttribute(element, "AXChildren");
    if (const auto* list = children.as<std::vector<AXElement>>()) queue.insert(queue.end(), list->begin(), list->end());
  }
  if (!transcript) return ConversationActivity::unavailable;

  std::size_t count = 0;
  if (ax.attributeValueCount(*transcript, "AXChildren", count) != AXError::success) {
    return ConversationActivity::unavailable;
  }
  if (count == 0) return ConversationActivity::idle;
  const std::size_t newest = std::min(count, kNewestRows);
  const platform::AXRead rows = ax.copyAttributeValues(*transcript, "AXChildren", count - newest, newest);
  const auto* list = rows.as<std::vector<AXElement>>();
  if (!list) return ConversationActivity::unavailable;
  for (const AXElement& row : *list) {
    std::size_t children = 0;
    if (ax.attributeValueCount(row, "AXChildren", children) != AXError::success || children != 0) continue;
    // Someone's message: compared here and dropped with the read.
    const platform::AXRead description = ax.copyAttribute(row, "AXDescription");
    if (const auto* text = description.as<std::string>(); text && matches(*text)) return ConversationActivity::typing;
  }
  return ConversationActivity::idle;
}

bool MessagesSignal::matches(std::string_view description) const {
  if (!labels_) return false;
  constexpr std::string_view plainKey = "contact.typing.message";
  if (const auto plain = labels_->localizedString(plainKey, kLabelsTable);
      plain && *plain != plainKey && description == *plain) {
    return true;
  }
  constexpr std::string_view namedKey = "contact.typing.message.with.name";
  const auto named = labels_->localizedString(namedKey, kLabelsTable);
  if (!named || *named == namedKey) return false;
  return fillsTemplate(description, *named, "%@") || fillsTemplate(description, *named, "%1$@");
}

std::optional<long long> MessagesSignal::unreadBadge() const {
  if (!desktop_.trust.isTrusted()) return std::nullopt;
  if (const auto layout = desktop_.dockLayout.current()) {
    const auto tile = std::ranges::find_if(layout->items, [&](const platform::DockLayoutItem& item) {
      return platform::showsApplication(item, messagesPath_);
    });
    if (tile == layout->items.end()) return std::nullopt;
    return unreadCount(tile->badge.value_or(""));
  }
  const auto dockPid = desktop_.runningApplications.firstPid(platform::kDockBundleIdentifier);
  if (!dockPid) return std::nullopt;
  platform::Accessibility& ax = desktop_.accessibility;
  const AXElement dock = ax.applicationElement(*dockPid);
  ax.setMessagingTimeout(dock, kMessagingTimeout);
  const platform::AXRead lists = ax.copyAttribute(dock, "AXChildren");
  const auto* listElements = lists.as<std::vector<AXElement>>();
  if (!listElements) return std::nullopt;
  for (const AXElement& list : *listElements) {
    const platform::AXRead tiles = ax.copyAttribute(list, "AXChildren");
    const auto* tileElements = tiles.as<std::vector<AXElement>>();
    if (!tileElements) continue;
    for (const AXElement& tile : *tileElements) {
      const platform::AXRead address = ax.copyAttribute(tile, "AXURL");
      const auto* url = address.as<QUrl>();
      if (!url || !url->isLocalFile() || cleanPath(url->toLocalFile()).toStdString() != messagesPath_) continue;
      const platform::AXRead label = ax.copyAttribute(tile, "AXStatusLabel");
      if (label.error == AXError::noValue) return 0;
      const auto* text = label.as<std::string>();
      return text ? unreadCount(*text) : std::nullopt;
    }
  }
  return std::nullopt;
}

bool UnreadChange::increased(std::optional<long long> count) {
  const bool rose = previous && count && *count > *previous;
  previous = count;
  return rose;
}

}  // namespace kd
