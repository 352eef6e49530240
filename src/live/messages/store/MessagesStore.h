// The Messages room's part of the store: the Messages record's live options.
#pragma once

#include "live/messages/records/MessagesOptions.h"

#include <QUuid>

#include <optional>

namespace kd {

class MessagesTiles;
class StoreCore;

class MessagesStore {
 public:
  MessagesStore(StoreCore& core, MessagesTiles& tiles) : core_(core), tiles_(tiles) {}

  // Sets or clears an app's Messages options and saves after a pause; clearing keeps
  // them as the paused options.
  void setMessages(const std::optional<MessagesOptions>& options, const QUuid& app);
  void addMessages();

 private:
  StoreCore& core_;
  MessagesTiles& tiles_;
};

}  // namespace kd
