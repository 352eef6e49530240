// The Messages presenter: the Messages live icon over the Messages tile. Nothing
// runs until configure() gives it options.
#pragma once

#include "live/messages/MessagesOptions.h"
#include "records/LocalApp.h"

#include <optional>

namespace kd {

class MessagesTiles {
 public:
  MessagesTiles() = default;
  virtual ~MessagesTiles() = default;
  MessagesTiles(const MessagesTiles&) = delete;
  MessagesTiles& operator=(const MessagesTiles&) = delete;

  // The app whose live finish the Messages frames receive; set before every
  // configure().
  const std::optional<LocalApp>& finishApp() const { return finishApp_; }
  virtual void setFinishApp(const std::optional<LocalApp>& app) { finishApp_ = app; }

  // With options: shows and tracks the Messages live icon; none stops and hides it.
  virtual void configure(const std::optional<MessagesOptions>& options);

 private:
  std::optional<LocalApp> finishApp_;
};

}  // namespace kd
