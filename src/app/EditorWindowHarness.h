// The store's fixture with the program's editor window: the shell, the editor model and
// the preview stage with the usage's and the badge's parts over the real store, parts put
// into the window as main puts its own.
#pragma once

#include "app/App.h"
#include "app/BundleInfo.h"
#include "app/ModelEditor.h"
#include "app/ModelInspector.h"
#include "app/ModelShell.h"
#include "app/ModelStage.h"
#include "editor/ArtworkImport.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/PreviewStage.h"
#include "live/ai/views/UsageStage.h"
#include "live/badges/views/BadgeAudition.h"
#include "live/badges/views/BadgeStage.h"
#include "model/ModelHarness.h"

#include <functional>
#include <memory>
#include <vector>

namespace kd {

class EditorWindowHarness : public ModelHarness {
 protected:
  // The program's window with the stage placed, as main builds it.
  EditorWindow& openEditor() {
    shell_ = std::make_unique<ModelShell>(*model_);
    editorModel_ = std::make_unique<ModelEditor>(*model_, renderers, dockRendering);
    login_ = std::make_unique<platform::AutostartEntry>(folder.file("autostart/kaleidrop.desktop"),
                                                        folder.file("kaleidrop"));
    app_ = std::make_unique<App>(*shell_, *editorModel_, defaults, readBundleInfo(), *login_, standIn.system.desktop,
                                 false);
    app_->setStageFactory([this] {
      auto* badge = new BadgeStage({.model = *stage_,
                                    .readings = *stage_,
                                    .defaults = defaults,
                                    .audition = audition_,
                                    .clock = standIn.system.clock,
                                    .motion = standIn.system.desktop.motion});
      auto* usage = new UsageStage(*stage_, *stage_, standIn.system.desktop.motion);
      auto* stage = new PreviewStage({*stage_, *stage_, *stage_}, defaults,
                                     {standIn.system.wallpaper,
                                      standIn.system.appearance,
                                      standIn.system.clock,
                                      standIn.system.desktop.motion,
                                      {},
                                      {usage, badge}});
      usage->setParent(stage);
      badge->setParent(stage);
      return stage;
    });
    for (const auto& part : parts_) app_->addEditorPart(part);
    app_->launch();
    auto* editor = qobject_cast<EditorWindow*>(app_->scenes().window("editor"));
    EXPECT_NE(editor, nullptr);
    return *editor;
  }

  static PreviewStage* stageIn(EditorWindow& editor) { return editor.findChild<PreviewStage*>(); }
  static BadgeStage* badgeIn(EditorWindow& editor) { return editor.findChild<BadgeStage*>(); }

  // Reads the data folder as it is now.
  void start() {
    model_ = makeModel();
    inspector_ = std::make_unique<ModelInspector>(*model_, renderers, originals, launcher);
    import_ = std::make_unique<ArtworkImport>(*inspector_, standIn.system.filePanels);
    stage_ = std::make_unique<ModelStage>(*model_, renderers, originals, *import_);
  }

  std::unique_ptr<Model> model_;
  std::unique_ptr<ModelInspector> inspector_;
  std::unique_ptr<ArtworkImport> import_;
  std::unique_ptr<ModelStage> stage_;
  std::unique_ptr<ModelShell> shell_;
  std::unique_ptr<ModelEditor> editorModel_;
  std::unique_ptr<platform::AutostartEntry> login_;
  std::unique_ptr<App> app_;
  // The sample badge's audition the stage's badge part follows.
  BadgeAudition audition_{[this] { return standIn.system.clock.mediaTime(); }};
  // Parts put into the editor window as main puts its own.
  std::vector<std::function<void(EditorWindow&)>> parts_;
};

}  // namespace kd
