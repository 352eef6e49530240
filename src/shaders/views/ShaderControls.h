// The panel with which the user gives one app its shader finish: a grid of tiles, one per
// offered effect plus "None", each showing the app's icon through the effect and animated
// while the pointer or keyboard focus is on it, favourites first; below it the strength,
// the motion and a one-line hint. It edits the shader through a binding and keeps no copy.
#pragma once

#include "artwork/controls/Binding.h"
#include "platform/Subscription.h"
#include "platform/UserDefaults.h"
#include "records/LocalApp.h"
#include "shaders/IconShader.h"
#include "shaders/render/IconShaderScene.h"
#include "shaders/views/IconShaderView.h"
#include "shaders/views/ShaderGalleryRenderer.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QLabel;
class QSlider;

namespace kd {

class ShaderTile;

struct ShaderControlsServices {
  UserDefaults& defaults;  // holds the favourites
  ShaderViewServices view;
  ShaderEngine& engine;
  ShaderGalleryRenderer& gallery;
  // The app's composed icon, input of every thumbnail; null: none.
  std::function<QImage(const LocalApp&)> composedIcon;
  // PNG data of the app's starting artwork (Lenticular's other side); empty: none.
  std::function<QByteArray(const LocalApp&)> startingArtwork;
  // How long a tile must stay on screen before its thumbnail is built, so that fast
  // scrolling queues no work for tiles that are gone.
  int thumbnailDelayMs = 65;
};

class ShaderControls : public QWidget {
 public:
  ShaderControls(LocalApp app, Binding<std::optional<IconShader>> settings, ShaderControlsServices services,
                 QWidget* parent = nullptr);
  ~ShaderControls() override;

  // The app being edited, as it is now. The thumbnails are rebuilt only when its style
  // changed in something other than its shader.
  void setApp(LocalApp app);
  // Shows the bound shader again after someone else changed it.
  void refresh();

  // The tiles' labels in grid order.
  std::vector<QString> tileLabels() const;
  QAbstractButton* tile(const QString& label) const;
  QAbstractButton* favoriteButton(const QString& label) const;
  QSlider* strengthSlider() const { return strength_; }
  QComboBox* motionPicker() const { return motion_; }
  QLabel* hint() const { return hint_; }
  // The renderer every thumbnail derives from; none without a composed icon.
  const std::shared_ptr<IconShaderScene>& sharedScene() const { return sharedScene_; }
  // The thumbnail renderer of `effect`; none while it is not built.
  std::shared_ptr<IconShaderScene> thumbnail(ShaderEffect effect) const;
  // The label of the tile that animates now; empty when none does.
  QString animatedTile() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  friend class ShaderTile;

  void loadPreviews();
  void rebuildGrid();
  void removeTiles();
  void syncFromBinding();
  void choose(std::optional<ShaderEffect> effect);
  void toggleFavorite(ShaderEffect effect);
  void setHovered(const QString& label, bool entered);
  void setFocused(const QString& label, bool focused);
  void updateLivePreviews();
  // Builds `tile`'s thumbnail after the wait if it is still on screen, unless it is built,
  // being built or cannot be.
  void requestThumbnail(ShaderTile& tile);
  void requestVisibleThumbnails();
  static bool onScreen(const QWidget& tile);
  void storeThumbnail(ShaderEffect effect, const std::shared_ptr<IconShaderScene>& shared,
                      std::shared_ptr<IconShaderScene> scene);
  ShaderTile* findTile(const QString& label) const;

  LocalApp app_;
  Binding<std::optional<IconShader>> settings_;
  ShaderControlsServices services_;
  QImage base_;
  std::map<ShaderEffect, std::shared_ptr<IconShaderScene>> scenes_;
  std::shared_ptr<IconShaderScene> sharedScene_;
  // The effects whose thumbnails are on the gallery worker now.
  std::set<ShaderEffect> building_;
  QMetaObject::Connection scrollWatch_;
  // Reduce Motion turned on stops the live preview at once.
  platform::Subscription motionWatch_;
  QString hovered_;
  QString focused_;

  QWidget* grid_ = nullptr;
  QGridLayout* gridLayout_ = nullptr;
  std::vector<ShaderTile*> tiles_;
  QWidget* strengthRow_ = nullptr;
  QSlider* strength_ = nullptr;
  QWidget* motionRow_ = nullptr;
  QComboBox* motion_ = nullptr;
  QLabel* hint_ = nullptr;
};

}  // namespace kd
