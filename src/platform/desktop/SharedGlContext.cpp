#include "platform/desktop/SharedGlContext.h"

#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt Gui's own setter of the shared context; the web engine uses the same one. There is no
// public way to set the context without making it at once.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace kd::platform {
namespace {

QOpenGLContext* deferredContext = nullptr;

void deleteDeferredContext() {
  if (QOpenGLContext::globalShareContext() == deferredContext) qt_gl_set_global_share_context(nullptr);
  delete deferredContext;
  deferredContext = nullptr;
}

// Runs while the application object is made, before the web engine's own start-up routine
// (routines added later run first), which makes a context only when none is set. The one
// set here is an empty object: nothing of the driver is loaded until it is made.
void deferSharedGlContext() {
  if (QOpenGLContext::globalShareContext() || deferredContext) return;
  deferredContext = new QOpenGLContext;
  deferredContext->setFormat(QSurfaceFormat::defaultFormat());
  qt_gl_set_global_share_context(deferredContext);
  qAddPostRoutine(deleteDeferredContext);
}

}  // namespace

bool makeSharedGlContext() {
  KD_ASSERT_MAIN_THREAD();
  QOpenGLContext* context = QOpenGLContext::globalShareContext();
  if (!context) return false;
  if (context->isValid()) return true;
  if (!context->create()) return false;
  // Widgets that host web pages share with the context only when this is set; a program
  // sets it before its application object, as Qt asks.
  if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  }
  return true;
}

Q_COREAPP_STARTUP_FUNCTION(deferSharedGlContext)

}  // namespace kd::platform
