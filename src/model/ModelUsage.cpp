// The AI usage connections: signing a profile in to its usage page and out again.
#include "live/ai/AssistantTile.h"
#include "live/ai/ProductInstallation.h"
#include "live/ai/UsageDashboards.h"
#include "model/Model.h"
#include "platform/AppLauncher.h"
#include "platform/System.h"

#include <QPointer>

namespace kd {

void Model::connectUsage(const LiveProfile& live) {
  if (live.product == Product::chat) {
    openAccount(live);
    return;
  }
  const QUrl app = profileApp(live, services_.system.installedApps, services_.system.places);
  QPointer<Model> store(this);
  const QUuid id = live.id;
  services_.dashboards.session(id, live.product).connect(live.name, app, [store, id](const Reading& reading) {
    // The profile may have gone, or the store with it, while the user signed in.
    if (!store || std::ranges::find(store->profiles(), id, &LiveProfile::id) == store->profiles().end()) return;
    store->nativeRows_[id] = reading;
    store->needsNativeSignIn_.erase(id);
    store->nativeStatus_[id] = "Connected";
    emit store->usageChanged();
    if (const auto tile = store->aiTiles_.find(id); tile != store->aiTiles_.end()) tile->second->refreshUsage();
  });
}

void Model::openAccount(const LiveProfile& live) {
  services_.launcher.open(
      profileApp(live, services_.system.installedApps, services_.system.places).toLocalFile().toStdString());
}

void Model::disconnectUsage(const LiveProfile& live) {
  QPointer<Model> store(this);
  const QUuid id = live.id;
  services_.dashboards.disconnect(id, live.product, [store, id] {
    if (!store) return;
    store->nativeRows_.erase(id);
    store->needsNativeSignIn_.insert(id);
    store->nativeStatus_[id] = "Connect usage to update this icon.";
    emit store->usageChanged();
  });
}

}  // namespace kd
