// One panel of an AI tile with the artwork view it shows; the tile's own parts.
#pragma once

#include "dock/overlay/DockArtworkPanel.h"
#include "live/ai/dock/AssistantPanelArtwork.h"
#include "live/ai/dock/DockAssistantTile.h"

#include <memory>

namespace kd {

struct DockAssistantTile::Surface {
  explicit Surface(const platform::Clock& clock) : view(clock) {}
  AssistantPanelArtwork view;
  std::unique_ptr<dock::DockArtworkPanel> panel;
};

}  // namespace kd
