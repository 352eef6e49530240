// The program's own icon on the desktop: the chosen style as the window icon that task
// bars and switchers show, and, for a style that moves, its frames on the program's Dock
// tile up to 30 times a second while the Dock or the switcher may be seen. Reduce Motion
// shows every style still; custom artwork given to the program's own app in the editor
// stops the tile. Main thread only.
#pragma once

#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"
#include "platform/desktop/DockTile.h"
#include "settings/AppIconPictures.h"
#include "settings/VelmoraIcon.h"
#include "settings/dock/AppIconArtwork.h"
#include "settings/dock/AppIconShaderRenderer.h"

#include <QImage>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace kd {

class AppIconRewards;
class ShaderEngine;
class UserDefaults;

struct DockVelmoraIconServices {
  UserDefaults& defaults;
  const AppIconRewards& rewards;
  // Uptime drives the frames, media time asks whether the tile may be seen.
  const platform::Clock& clock;
  platform::MotionPreferences& motion;
  platform::DockTile& tile;
  // Whether the Dock or the switcher may show the tile at a media time.
  std::function<bool(double now)> surfaceVisible;
  // Sets the window icon of every window of the program.
  std::function<void(const QImage&)> setWindowIcon;
  ShaderEngine& engine;
  AppIconArtwork& artwork;
};

class DockVelmoraIcon final : public QObject, public VelmoraIcon, public AppIconPictures {
  Q_OBJECT
 public:
  explicit DockVelmoraIcon(DockVelmoraIconServices services, QObject* parent = nullptr);
  ~DockVelmoraIcon() override;

  AppIconStyle selectedStyle() const;
  // Applies the selected style; an unchanged moving style only restarts a stopped tile.
  void refreshDockAnimation() override;
  // Starts (without custom artwork) or stops the animated tile.
  void setDockActive(bool active);

  // The still of a style, for the icon and the previews.
  QImage image(AppIconStyle style) override;
  // The animated style's frame at `seconds` of uptime, `side` pixels wide.
  const QImage& frame(double seconds, int side) { return services_.artwork.frame(seconds, side); }
  // What the icon shows now: the tile's frame while it animates, else the window icon.
  QImage displayedImage();
  // The shared renderer of a reward style, made on first use; none for a basic style or
  // one that cannot be made, which is tried again at most once a second.
  AppIconShaderRenderer* renderer(AppIconStyle style);
  // Lets go of the renderers of every style but the selected one, which the tile keeps: a
  // preview that showed them has closed, and another is served by a renderer made anew.
  void forgetOtherRenderers();
  // The frame of `style` at `seconds`, `side` pixels across: its renderer's, the animation's
  // for a basic style, clear glass when the renderer cannot be made.
  QImage movingFrame(AppIconStyle style, double seconds, int side) override;

  // The tile's timer while it animates.
  const QTimer* animation() const { return animation_.get(); }
  std::optional<AppIconStyle> appliedStyle() const { return appliedStyle_; }

 private:
  void setApplicationIcon(const QImage& image);
  void submitFrame();
  // The tile's side in pixels on the sharpest screen.
  int tileSide() const;

  DockVelmoraIconServices services_;
  std::optional<AppIconStyle> appliedStyle_;
  std::unique_ptr<QTimer> animation_;
  // The picture on the tile while it animates; null without one.
  QImage tileImage_;
  bool tileInstalled_ = false;
  // Null: the idle icon.
  QImage applicationIcon_;
  std::map<AppIconStyle, std::unique_ptr<AppIconShaderRenderer>> renderers_;
  std::map<AppIconStyle, double> failedRenderers_;
  std::optional<platform::Subscription> motionObserver_;
};

}  // namespace kd
