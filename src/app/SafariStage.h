// The Safari compass on the editor's stage: one compass preview, hidden on the stage's
// card over its largest preview and of its size, lends the stage its frames, set to the
// selected app's compass and the editor's samples before each use; Safari's page and
// download changes redraw the stage.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "editor/PreviewRenderers.h"
// QPointer reads its object as a SafariPreview.
#include "live/browsers/views/SafariPreview.h"

#include <QPointer>

namespace kd {

namespace platform {
class Clock;
class MotionPreferences;
}  // namespace platform

class PreviewStage;
class SafariActivity;

class SafariStage {
 public:
  // All must outlive the stage's use of the renderers filled by `fill`.
  SafariStage(const platform::Clock& clock, platform::MotionPreferences& motion, const Renderers& renderers);

  // Sets the stage's Safari renderers; they draw nothing until a stage is attached.
  void fill(PreviewRenderers& stage);
  // Puts the preview on `stage`'s card, following `activity` (null: no Safari).
  void attach(PreviewStage& stage, SafariActivity* activity);
  // The preview on the attached stage; null before, or once the stage is gone.
  SafariPreview* preview() const { return preview_; }

 private:
  // Shows the app's compass with the samples; false without a compass or a stage.
  bool show(const LocalApp& app, bool download, bool loading);

  const platform::Clock& clock_;
  platform::MotionPreferences& motion_;
  const Renderers& renderers_;
  // The attached stage; alive while the preview, its card's child, is.
  PreviewStage* stage_ = nullptr;
  QPointer<SafariPreview> preview_;
};

}  // namespace kd
