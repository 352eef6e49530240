// Kaleidrop's entry point: one instance per user, one store, the shell around it.
#include "app/App.h"
#include "app/BundleInfo.h"
#include "app/PlaceholderModel.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "platform/Paths.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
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
    kd::PlaceholderModel model;
    kd::App app(model, defaults, kd::readBundleInfo());
    QObject::connect(&termination, &kd::TerminationSignals::received, &app, &kd::App::quit);
    QObject::connect(&instance, &kd::SingleInstance::activationRequested, &app, &kd::App::openEditor);
    app.launch();
    return QApplication::exec();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Kaleidrop cannot start: %s\n", error.what());
    return 1;
  }
}
