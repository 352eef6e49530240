// The Messages live icon shown in the Dock over the Messages tile. Nothing runs until
// configure() gives it options.
#pragma once

#include "live/messages/MessagesTiles.h"

namespace kd {

class DockMessagesTiles final : public MessagesTiles {
 public:
  DockMessagesTiles() = default;
  DockMessagesTiles(const DockMessagesTiles&) = delete;
  DockMessagesTiles& operator=(const DockMessagesTiles&) = delete;

  const std::optional<LocalApp>& finishApp() const { return finishApp_; }
  void setFinishApp(const std::optional<LocalApp>& app) override { finishApp_ = app; }
  void configure(const std::optional<MessagesOptions>& options) override;

 private:
  std::optional<LocalApp> finishApp_;
};

}  // namespace kd
