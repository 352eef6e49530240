// The activity tiles shown in the Dock, over the tiles of the targets' applications.
// It starts with no tiles and no polling.
#pragma once

#include "live/mail/MailActivityTiles.h"

namespace kd {

class DockMailActivityTiles final : public MailActivityTiles {
 public:
  DockMailActivityTiles() = default;
  DockMailActivityTiles(const DockMailActivityTiles&) = delete;
  DockMailActivityTiles& operator=(const DockMailActivityTiles&) = delete;

  void configure(const std::vector<Target>& targets) override;
};

}  // namespace kd
