// Kaleidrop's entry point: one instance per user, then the program made in four steps,
// each owning what it makes: the services every part is handed, the store with its
// adapters, the editor's parts and the other windows.
#include "app/BundleInfo.h"
#include "app/EditorAssembly.h"
#include "app/ProgramServices.h"
#include "app/ProgramStore.h"
#include "app/ProgramWindows.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "library/LibraryRequest.h"
#include "platform/Paths.h"

#include <QApplication>

#include <malloc.h>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  kd::TerminationSignals::catchEarly();
  // The finishes are drawn by a pool of threads. With an arena of its own per thread, each
  // thread's share of the frames freed after the busiest moment stays resident (some 20 MB
  // at rest with ten apps); two arenas hold it to one working set at no measured cost.
  mallopt(M_ARENA_MAX, 2);
  // Blocks of a quarter megabyte and more (pictures, finish fields, mip chains) get pages of
  // their own, given back when freed. Left to rise, the threshold let them into the heaps
  // after the first was freed; after a session, the frames drawn at rest spread over the
  // holes they left and kept some 30 MB of freed memory resident.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  // Before Qt or GLib reads the runtime folder's variable.
  kd::platform::settleUserTemporaryFolder();
  using namespace std::chrono_literals;
  // The web engine shares its graphics contexts with the application's. The shared context
  // itself is made with the first web page (platform/desktop/SharedGlContext.h).
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The overlay panels repaint small frames many times a second. Through shared memory
  // Qt waits for the X server before each repaint may reuse the segment; sent over the
  // connection, a frame costs no wait and less of both processes' time.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication application(argc, argv);
  QApplication::setApplicationName("Kaleidrop");
  // The icon-library service's address is bundled; a bad one is a fault of the build.
  const std::optional<QUrl> libraryHost =
      kd::libraryHostFrom(kd::platform::plistString(kd::readBundleInfo(), kd::kLibraryServiceKey).value_or(""));
  if (!libraryHost) qFatal("The bundled library service address is not an https host without a path.");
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
    kd::ProgramServices services;
    kd::ProgramStore store(services);
    kd::EditorAssembly editor(services, store, *libraryHost);
    kd::addProgramWindows(services, store, editor);
    QObject::connect(&termination, &kd::TerminationSignals::received, &store.app, &kd::App::quit);
    QObject::connect(&instance, &kd::SingleInstance::activationRequested, &store.app, &kd::App::openEditor);
    store.app.launch();
    services.ownIcon.refreshDockAnimation();
    return QApplication::exec();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Kaleidrop cannot start: %s\n", error.what());
    return 1;
  }
}
