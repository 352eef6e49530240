// What the card editor's widgets are tested with: its services over stand-ins, and
// snapshots of a plain coloured icon.
#pragma once

#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"
#include "platform/desktop/FileSharingStandIn.h"
#include "platform/desktop/ScriptedFilePanels.h"
#include "sharing/CreationCardEditor.h"
#include "testing/TestFolder.h"

namespace kd::sharing {

class StillMotion final : public platform::MotionPreferences {
 public:
  bool reduceMotion() const override { return false; }
  bool lowPowerMode() const override { return false; }
  platform::Subscription onChange(std::function<void()>) override { return {}; }
};

struct CardViewFixture {
  testing::TestFolder folder;
  UserDefaults defaults{folder.file("defaults.json")};
  StillMotion motion;
  platform::ManualClock clock;
  platform::ScriptedFilePanels panels;
  platform::FileSharingStandIn sharing;

  CreationCardServices services() {
    return {.defaults = defaults,
            .motion = motion,
            .clock = clock,
            .filePanels = panels,
            .fileSharing = sharing,
            .temporaryFolder = folder.file("work")};
  }
};

inline QImage plainIcon(QColor color, int side = 64) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// A snapshot of an app named `name` drawn in one colour.
inline SharedIconCreation plainCreation(const std::string& name, QColor color = QColor(0x3a, 0x8e, 0xf6)) {
  LocalApp app;
  app.id = QUuid::createUuid();
  app.url = QUrl::fromLocalFile(QString::fromStdString("/Applications/" + name + ".app"));
  SharedIconCreation creation({}, {.app = app, .base = plainIcon(color)});
  creation.name = name;
  return creation;
}

}  // namespace kd::sharing
