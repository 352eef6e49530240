// A shader view driven by its own 1/30 s timer, for previews in the editor: the picker's
// hovered tile, the onboarding card, the preview stage. The view animates only while it
// is on screen; a scene that cannot animate gets no timer and shows its still picture.
#pragma once

#include "shaders/views/IconShaderView.h"

#include <QTimer>
#include <QWidget>

#include <memory>

namespace kd {

class IconShaderPreview : public QWidget {
 public:
  IconShaderPreview(std::shared_ptr<IconShaderScene> scene, ShaderViewServices services, QWidget* parent = nullptr);

  IconShaderView& view() { return *view_; }
  bool animates() const { return timer_.isActive(); }
  // One timer tick: refreshes the view, interacting while the pointer is over it.
  void tick();

 private:
  IconShaderView* view_;
  ShaderViewServices services_;
  // The preview's own clock: editor previews have no overlay clock to follow.
  QTimer timer_;
};

}  // namespace kd
