// The Model's operations for the Messages live icon.
#include "live/messages/MessagesSignal.h"
#include "live/messages/MessagesTiles.h"
#include "model/Model.h"
#include "platform/System.h"
#include "records/StandardPath.h"

namespace kd {
namespace {

constexpr auto kOptionsSaveDelay = std::chrono::milliseconds(250);

}  // namespace

void Model::setMessages(const std::optional<MessagesOptions>& options, const QUuid& id) {
  const QString messagesPath = standardPath(MessagesSignal::url(services_.system.places));
  const auto found = std::ranges::find_if(
      localApps_, [&](const LocalApp& app) { return app.id == id && standardPath(app.url) == messagesPath; });
  if (found == localApps_.end() || found->messages == options) return;
  const auto index = static_cast<std::size_t>(found - localApps_.begin());
  const bool switches = found->messages.has_value() != options.has_value();
  const LocalApp before = *found;
  if (switches) {
    changeLocalApps([&](std::vector<LocalApp>& apps) {
      apps[index].pausedMessages = options ? std::nullopt : apps[index].messages;
      apps[index].messages = options;
    });
    return;
  }
  found->pausedMessages.reset();
  found->messages = options;
  emit localAppsChanged();
  messagesTiles_->configure(found->showsOriginal == true ? std::nullopt : options);
  scheduleLocalSave(id, kOptionsSaveDelay, before, [this] { saveWaitingEdits(); });
}

void Model::addMessages() {
  try {
    addLocalApp(MessagesSignal::url(services_.system.places), false);
  } catch (const std::exception& error) {
    report(error);
    return;
  }
  const auto app = localApp();
  if (!app || app->messages) return;
  setMessages(app->pausedMessages.value_or(MessagesOptions{}), app->id);
}

}  // namespace kd
