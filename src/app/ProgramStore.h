// The second assembly unit: the store over the program's services and the adapters that
// hand it to the shell and the editor, made in this order. The presenters first (the
// store starts them), then the store, the shell with its windows and commands, and the
// editor's inspector, artwork import and stage over the store.
#pragma once

#include "app/App.h"
#include "app/ModelEditor.h"
#include "app/ModelFinderEditor.h"
#include "app/ModelInspector.h"
#include "app/ModelLooks.h"
#include "app/ModelShell.h"
#include "app/ModelStage.h"
#include "dock/presenters/DockPresenters.h"
#include "editor/ArtworkImport.h"
#include "model/Model.h"
#include "platform/AutostartEntry.h"

namespace kd {

struct ProgramServices;

struct ProgramStore {
  // `services` must outlive the store.
  explicit ProgramStore(ProgramServices& services);
  ProgramStore(const ProgramStore&) = delete;
  ProgramStore& operator=(const ProgramStore&) = delete;

  DockPresenters presenters;
  Model model;
  ModelShell shell;
  ModelEditor editorModel;
  const platform::AutostartEntry login;
  App app;
  ModelInspector inspectorModel;
  // One artwork import, whether the file is chosen in the inspector or dropped on the stage.
  ArtworkImport artworkImport;
  ModelStage stageModel;
  ModelFinderEditor finderEditor;
  ModelLooks looksModel;
};

}  // namespace kd
