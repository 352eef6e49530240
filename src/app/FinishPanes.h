// The inspector's "Shaders" and "Dress Up" rows: the shader picker and the decorations
// panel over the store's bindings, their pictures drawn by the renderers handed in.
#pragma once

#include "artwork/compositor/StyleArtwork.h"
#include "editor/views/InspectorPanes.h"
#include "shaders/views/IconShaderView.h"

namespace kd {

class ModelInspector;
class ShaderEngine;
class ShaderGalleryRenderer;
class UserDefaults;
struct Renderers;

struct FinishPaneServices {
  ModelInspector& inspector;
  const Renderers& renderers;
  // The AI products' own icons, the base of a profile's decoration pictures.
  ProductIcon productIcon;
  UserDefaults& defaults;  // holds the favourite finishes
  // The clock and motion settings serve the decorations panel too.
  ShaderViewServices view;
  ShaderEngine& engine;
  ShaderGalleryRenderer& gallery;
};

// Sets the panes of those rows; the services must outlive the column.
void addFinishPanes(InspectorPanes& panes, const FinishPaneServices& services);

}  // namespace kd
