/*
 * Passes calls to an optional updater and remembers the page and whether a check can start, so
 * that each signal goes out only on a real change.
 */
#include "settings/views/AppUpdates.h"

#include "settings/views/Updater.h"

namespace kd {

AppUpdates::AppUpdates(std::unique_ptr<Updater> updater, QObject* parent)
    : QObject(parent), updater_(std::move(updater)) {
  if (!updater_) return;
  updater_->start();
  // Queued so that an announcement from another thread is read again here; the
  // connection ends with this object.
  connect(updater_.get(), &Updater::canCheckChanged, this, &AppUpdates::readCanCheck, Qt::QueuedConnection);
  // Read once directly, since a change announced during start() would have come before the
  // connection.
  readCanCheck();
}

AppUpdates::~AppUpdates() = default;

void AppUpdates::setPage(SettingsPage page) {
  if (page == page_) return;
  page_ = page;
  emit pageChanged(page);
}

bool AppUpdates::automaticallyChecks() const { return updater_ && updater_->automaticallyChecks(); }

void AppUpdates::setAutomaticallyChecks(bool value) {
  if (!updater_ || value == updater_->automaticallyChecks()) return;
  updater_->setAutomaticallyChecks(value);
  emit settingsChanged();
}

void AppUpdates::checkNow() {
  if (updater_ && canCheck_) updater_->checkNow();
}

// Needs an updater: the constructor calls and connects it only past its null check.
void AppUpdates::readCanCheck() {
  const bool value = updater_->canCheck();
  if (value == canCheck_) return;
  canCheck_ = value;
  emit canCheckChanged(value);
}

}  // namespace kd
