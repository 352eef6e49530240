// The editor window over the real store with every inspector pane the program plugs in:
// the live panes and the shader and decoration rows.
#pragma once

#include "app/EditorWindowHarness.h"
#include "app/FinishPanes.h"
#include "app/LivePanesHarness.h"
#include "editor/views/ActionBar.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/SelectionColumn.h"
#include "shaders/render/ShaderEngine.h"
#include "shaders/views/ShaderGalleryRenderer.h"

namespace kd {

class AllPanesHarness : public WithLivePanes<EditorWindowHarness> {
 protected:
  // The window's column refers to the members below.
  ~AllPanesHarness() override { app_.reset(); }

  // The badge, Mail, Messages, shader and decoration panes as the program plugs them in.
  InspectorPanes allPanes(ModelInspector& inspector) {
    InspectorPanes made = livePanes(inspector);
    addFinishPanes(made, {.inspector = inspector,
                          .renderers = renderers,
                          .productIcon = {},
                          .defaults = defaults,
                          .view = {.clock = standIn.clock,
                                   .motion = standIn.system.desktop.motion,
                                   .onBattery = [] { return false; },
                                   .pointer = [] { return QPointF(-1000, -1000); }},
                          .engine = shaderEngine,
                          .gallery = shaderGallery});
    return made;
  }

  // Starts the store with one Claude account in "live-icons.json".
  void startWithClaudeAccount() {
    const LiveProfile claude{.id = QUuid::createUuid(),
                             .product = Product::claude,
                             .name = "Claude",
                             .style = Style::initial(Product::claude)};
    write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{claude})));
    start();
  }

  // The program's window with the stage and the inspector column, every pane in it, as main
  // puts them; the column is column_.
  EditorWindow& openEditorWithColumn() {
    parts_.push_back([this](EditorWindow& window) {
      column_ = new InspectorColumn(*inspector_, *inspector_, *import_, allPanes(*inspector_));
      window.selectionColumn().setInspector(
          column_, new ActionBar(*inspector_, *inspector_, [this] { column_->closeAllSections(); }));
    });
    return openEditor();
  }

  InspectorColumn* column_ = nullptr;
  // Before the gallery, whose jobs render on it.
  ShaderEngine shaderEngine{2};
  ShaderGalleryRenderer shaderGallery;
};

}  // namespace kd
