// The Model's operations for the Mail live icon.
#include "live/mail/MailURL.h"
#include "model/Model.h"
#include "platform/System.h"

namespace kd {

void Model::addMail() {
  try {
    addLocalApp(mailURL(services_.system.places), false);
  } catch (const std::exception& error) {
    report(error);
    return;
  }
  const auto app = localApp();
  if (!app || app->mailActivity) return;
  const std::size_t index = *localIndex(app->id);
  changeLocalApps([&](std::vector<LocalApp>& apps) { apps[index].mailActivity = MailOptions{}; });
}

}  // namespace kd
