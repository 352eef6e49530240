#include "live/messages/store/MessagesStore.h"

#include "live/messages/signal/MessagesSignal.h"
#include "live/messages/tiles/MessagesTiles.h"
#include "model/core/StoreCore.h"
#include "platform/desktop/System.h"
#include "records/StandardPath.h"

namespace kd {
namespace {

constexpr auto kOptionsSaveDelay = std::chrono::milliseconds(250);

}  // namespace

void MessagesStore::setMessages(const std::optional<MessagesOptions>& options, const QUuid& id) {
  const QString messagesPath = standardPath(MessagesSignal::url(core_.system().places));
  std::vector<LocalApp>& apps = core_.editableLocalApps();
  const auto found = std::ranges::find_if(
      apps, [&](const LocalApp& app) { return app.id == id && standardPath(app.url) == messagesPath; });
  if (found == apps.end() || found->messages == options) return;
  const auto index = static_cast<std::size_t>(found - apps.begin());
  const bool switches = found->messages.has_value() != options.has_value();
  const LocalApp before = *found;
  if (switches) {
    core_.changeLocalApps([&](std::vector<LocalApp>& changed) {
      changed[index].pausedMessages = options ? std::nullopt : changed[index].messages;
      changed[index].messages = options;
    });
    return;
  }
  found->pausedMessages.reset();
  found->messages = options;
  emit core_.localAppsChanged();
  tiles_.configure(found->showsOriginal == true ? std::nullopt : options);
  core_.scheduleLocalSave(id, kOptionsSaveDelay, before, [this] { core_.saveWaitingEdits(); });
}

void MessagesStore::addMessages() {
  core_.addLiveIcon(
      MessagesSignal::url(core_.system().places), "Messages",
      [](const LocalApp& app) { return app.messages.has_value(); },
      [this](const LocalApp& app) { setMessages(app.pausedMessages.value_or(MessagesOptions{}), app.id); });
}

}  // namespace kd
