/*
 * Sets up one model over the finished services and constructs the shell, editor, inspector, stage,
 * Finder and looks adapters from it, then ties the app's signals to the rewards.
 */
#include "app/ProgramStore.h"

#include "app/ProgramServices.h"
#include "model/core/ModelServices.h"
#include "platform/Paths.h"

#include <QCoreApplication>

namespace kd {

ProgramStore::ProgramStore(ProgramServices& services)
    : presenters(services.presenterServices, services.assistantParts, services.playerFeeds),
      model(modelServices(services, presenters, services.defaults, platform::dataFolder())),
      shell(model),
      editorModel(model, services.renderers, services.rendering),
      login(platform::autostartEntryFile(), QCoreApplication::applicationFilePath().toStdString()),
      app(shell, editorModel, services.defaults, services.info, login, services.system.desktop,
          services.rendering.usesNativeTiles()),
      inspectorModel(model, services.renderers, services.productOriginals, services.launcher),
      artworkImport(inspectorModel, services.system.filePanels),
      stageModel(model, services.renderers, services.productOriginals, artworkImport),
      finderEditor(model),
      looksModel(model) {
  app.setShaderViews(services.shaderViews);
  // App belongs to this store while the rewards belong to the services, which must outlive it, so
  // the receiver is still there whenever App emits. Qt drops both connections when App is
  // destroyed.
  QObject::connect(&app, &App::communityProgressDue, &services.rewards, &AppIconRewards::refreshCommunityProgress);
  QObject::connect(&app, &App::iconUnlockPreviewRequested, &services.rewards, &AppIconRewards::previewCelebration);
}

}  // namespace kd
