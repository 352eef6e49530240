// Runs one look batch in a store over a test's folder, as the program would after a
// start, and can die by SIGKILL right after its n-th rename into the data folder: the
// crash tests' way to stop a run at each moment the files can be seen in.
//
// Usage: LookBatchRunner <folder> <batch id> apply|undo [n]
#include "artwork/compositor/Renderers.h"
#include "looks/store/LooksStore.h"
#include "model/Model.h"
#include "model/RecordingPresenters.h"
#include "model/core/ModelServices.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/StandInSystem.h"

#include <fcntl.h>
#include <QApplication>

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string dataFolder;
int killAfter = 0;
int renames = 0;
// Start-up's own writes are not counted: only the run's.
bool armed = false;

}  // namespace

// Takes the place of the C library's rename for the whole program, the atomic writer
// included.
extern "C" int rename(const char* from, const char* to) {
  const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
  if (result == 0 && armed && std::string_view(to).starts_with(dataFolder) && ++renames == killAfter) {
    std::raise(SIGKILL);
  }
  return result;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: LookBatchRunner <folder> <batch id> apply|undo [n]\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string folder = argv[1];
  dataFolder = folder + "/Metrigon/";
  killAfter = argc > 4 ? std::stoi(argv[4]) : 0;

  // What the store's services are made from, named as the program names its own.
  struct Services {
    explicit Services(const std::string& root) : standIn(root), defaults(root + "/defaults.json") {}
    kd::platform::StandInSystem standIn;
    kd::platform::System& system = standIn.system;
    kd::UserDefaults defaults;
    kd::RecordingPresenters presenters;
    kd::RecordingPresenters::Rewards rewards{defaults};
    kd::RecordingPresenters::OwnIcon ownIcon{presenters.log};
    kd::RecordingPresenters::Dashboards dashboards;
    kd::RecordingPresenters::Launcher launcher;
    const kd::Renderers& renderers = kd::noRenderers();
    std::string ownBundlePath;
    double pauseScale = 1;
  } services(folder);
  kd::Model model(
      kd::modelServices(services, services.presenters, services.defaults, dataFolder.substr(0, dataFolder.size() - 1)));
  armed = true;
  model.looks().runLookBatch(QUuid(QString::fromUtf8(argv[2])), std::string_view(argv[3]) == "undo");
  return 0;
}
