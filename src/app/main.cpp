// Kaleidrop's entry point: one instance per user, one store, the shell around it.
#include "app/App.h"
#include "app/BundleInfo.h"
#include "app/ModelEditor.h"
#include "app/ModelShell.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "artwork/compositor/Renderers.h"
#include "dock/DockRendering.h"
#include "dock/NativeTile.h"
#include "dock/NativeTileContext.h"
#include "dock/PresenterServices.h"
#include "live/ai/UsageDashboards.h"
#include "model/DockPresenters.h"
#include "model/Model.h"
#include "platform/AuxiliaryExecutable.h"
#include "platform/LinuxAppLauncher.h"
#include "platform/LinuxSystem.h"
#include "platform/MediaTime.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "settings/AppIconRewards.h"
#include "settings/VelmoraIcon.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  kd::TerminationSignals::catchEarly();
  using namespace std::chrono_literals;
  // The web engine shares its graphics contexts with the application's.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  QApplication::setApplicationName("Kaleidrop");
  try {
    // Installed before the instance listens, so a signal never finds the program
    // without its quit path.
    kd::TerminationSignals termination;
    kd::SingleInstance instance(kd::platform::userTemporaryFolder());
    if (!instance.acquire()) {
      if (instance.askFirstInstance(10s)) return 0;
      std::fputs("Kaleidrop is already running but does not answer.\n", stderr);
      return 1;
    }
    kd::UserDefaults defaults(kd::platform::defaultsFile());
    kd::platform::LinuxSystem system;
    const kd::DockRendering rendering(kd::KDNativeTileSupported(), defaults);
    const kd::NativeTileContext nativeTiles{.rendering = rendering,
                                            .toolPath = kd::platform::auxiliaryExecutable("Ostrenel"),
                                            .now = kd::platform::mediaTime,
                                            // Until the overlay clock follows the Dock and the switcher.
                                            .surfaceVisible = [](double) { return true; },
                                            .open = kd::KDNativeTileOpen,
                                            .draw = kd::KDNativeTileDraw,
                                            .close = kd::KDNativeTileClose};
    // The renderers of the floors above the artwork, handed to the compositor and the
    // finished icon; each one left unset draws nothing over the picture under it.
    const kd::Renderers renderers;
    const kd::PresenterServices presenterServices{.system = system.system(),
                                                  .nativeTiles = nativeTiles,
                                                  .rendering = rendering,
                                                  .defaults = defaults,
                                                  .renderers = renderers};
    kd::DockPresenters presenters(presenterServices);
    kd::AppIconRewards rewards;
    kd::VelmoraIcon ownIcon;
    kd::UsageDashboards dashboards;
    kd::platform::LinuxAppLauncher launcher;
    // The program runs from its build folder, not from an application bundle.
    kd::Model model(kd::ModelServices{.dataFolder = kd::platform::dataFolder(),
                                      .defaults = defaults,
                                      .system = system.system(),
                                      .presenters = presenters,
                                      .rewards = rewards,
                                      .ownIcon = ownIcon,
                                      .dashboards = dashboards,
                                      .launcher = launcher,
                                      .ownBundlePath = {}});
    kd::ModelShell shell(model);
    kd::ModelEditor editorModel(model, renderers);
    kd::App app(shell, editorModel, defaults, kd::readBundleInfo());
    QObject::connect(&termination, &kd::TerminationSignals::received, &app, &kd::App::quit);
    QObject::connect(&instance, &kd::SingleInstance::activationRequested, &app, &kd::App::openEditor);
    app.launch();
    ownIcon.refreshDockAnimation();
    return QApplication::exec();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Kaleidrop cannot start: %s\n", error.what());
    return 1;
  }
}
