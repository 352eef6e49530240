// The Updates page of the settings window: how this build is updated (the updater's
// switch and check button, or a note that it is updated by hand) and the changelog.
#pragma once

#include "settings/views/AppUpdates.h"
#include "settings/views/ReleaseEntry.h"

#include <QWidget>

#include <vector>

namespace kd {

class UpdatesPage : public QWidget {
  Q_OBJECT
 public:
  UpdatesPage(AppUpdates& updates, const std::vector<ReleaseEntry>& history, QWidget* parent = nullptr);
};

}  // namespace kd
