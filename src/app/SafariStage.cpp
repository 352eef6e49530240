/*
 * Lends the editor's stage compass pictures drawn by one shared preview widget. `fill` installs
 * two callbacks that may be called at any time; `attach` later gives them a preview to draw with.
 * Each call passes through `show`, which sets the preview up again, because the last request may
 * have been for another app or other samples.
 */
#include "app/SafariStage.h"

#include "editor/views/PreviewStage.h"
#include "live/browsers/tiles/SafariActivity.h"
#include "live/browsers/views/SafariPreview.h"

#include <vector>

namespace kd {

SafariStage::SafariStage(const platform::Clock& clock, platform::MotionPreferences& motion, const Renderers& renderers)
    : clock_(clock), motion_(motion), renderers_(renderers) {}

void SafariStage::fill(PreviewRenderers& stage) {
  stage.safariCompass = [this](const LocalApp& app, bool download, bool loading) {
    return show(app, download, loading) ? preview_->frame() : QImage();
  };
  stage.safariMoving = [this](const LocalApp& app, bool download, bool loading) {
    return show(app, download, loading) && preview_->animating();
  };
}

void SafariStage::attach(PreviewStage& stage, SafariActivity* activity) {
  // A second call replaces the first preview; deleting a null one does nothing.
  delete preview_;
  stage_ = &stage;
  preview_ = new SafariPreview(activity, clock_, motion_, renderers_, stage.card());
  // Hidden explicitly, or it would appear along with the card, its parent.
  preview_->hide();
  if (activity == nullptr) return;
  QObject::connect(activity, &SafariActivity::pageChanged, &stage, &PreviewStage::followLiveChange);
  QObject::connect(activity, &SafariActivity::progressChanged, &stage, &PreviewStage::followLiveChange);
}

bool SafariStage::show(const LocalApp& app, bool download, bool loading) {
  // This test guards `stage_` too, a plain pointer that is not cleared when the stage goes.
  if (preview_ == nullptr || !app.safariCompass) return false;
  // Where the stage shows the compass largest: its finish reads the pointer there, and it
  // is drawn at that preview's pixels.
  const std::vector<QRectF> tiles = stage_->previewTiles();
  // With no tiles the preview keeps its last place and size. The rectangle grows to whole pixels
  // while the side stays exact: a tile from 10.5 to 226.5 gives a widget 217 wide and a side of
  // 216.
  if (!tiles.empty()) {
    preview_->setGeometry(tiles.front().toAlignedRect());
    preview_->setSide(tiles.front().width());
  }
  preview_->setFace(*app.safariCompass);
  // Passing nothing clears the finish of an app shown before.
  preview_->setApp(app.hasLiveFinish() ? std::optional(app) : std::nullopt);
  preview_->setSamples(download, loading);
  return true;
}

}  // namespace kd
