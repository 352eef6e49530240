// The inspector rows whose controls come from the badge, Mail, Messages, music and
// browsers rooms, over the store's bindings: "Badges" with its Accessibility card and
// preview, the Mail pane's "Envelope", "Writing style" and "Mail activity", the Messages
// pane's "Bubble design" and "Messages activity", a music app's "Now Playing" and
// Chrome's "Page loading".
#pragma once

#include "editor/views/InspectorPanes.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kd {

class BadgeAudition;
class ChromeExample;
class MailPreviewMode;
class MessagesActivity;
class ModelInspector;

namespace dock {
class DockBadgeAlignment;
}  // namespace dock
namespace platform {
struct DesktopServices;
}  // namespace platform

struct LivePaneServices {
  ModelInspector& inspector;
  // Every badge edit and preview moves the audition of the stage's sample badge.
  BadgeAudition& audition;
  MailPreviewMode& mailPreview;
  MessagesActivity& messagesActivity;
  // Chrome's example of a page load on the stage.
  ChromeExample& chromeExample;
  dock::DockBadgeAlignment& alignment;
  platform::DesktopServices& desktop;
  // The count of the stage's sample badge while it is a sample; none otherwise.
  std::function<std::optional<std::int64_t>()> sampleCount;
};

// Sets the panes of those rows; the services must outlive the column.
void addLivePanes(InspectorPanes& panes, const LivePaneServices& services);

}  // namespace kd
