#include "settings/views/AppUpdates.h"

namespace kd {

void AppUpdates::setPage(SettingsPage page) {
  if (page == page_) return;
  page_ = page;
  emit pageChanged(page);
}

}  // namespace kd
