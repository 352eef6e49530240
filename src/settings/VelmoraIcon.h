// The program's own app icon as the store sees it: told whether the user gave the
// program's own application custom artwork, and asked to apply the chosen style again.
#pragma once

#include "settings/AppIconStyle.h"

#include <functional>

class QObject;

namespace kd {

class AppIconRewards;
class UserDefaults;

class VelmoraIcon {
 public:
  VelmoraIcon() = default;
  virtual ~VelmoraIcon() = default;
  VelmoraIcon(const VelmoraIcon&) = delete;
  VelmoraIcon& operator=(const VelmoraIcon&) = delete;

  // True while the program's own app is configured with edits of its own.
  bool hasCustomArtwork() const { return hasCustomArtwork_; }
  virtual void setHasCustomArtwork(bool value) { hasCustomArtwork_ = value; }

  // With custom artwork only stops the own animation; otherwise applies the chosen
  // style to the program's icon.
  virtual void refreshDockAnimation() = 0;

 private:
  bool hasCustomArtwork_ = false;
};

// The style the icon wears: the stored choice (a locked reward shows as clear glass),
// else the earlier versions' switch, else the animation.
AppIconStyle selectedAppIconStyle(const UserDefaults& defaults, const AppIconRewards& rewards);
// Runs `changed`, while `context` lives, whenever the style selectedAppIconStyle() gives
// may have changed: a choice or the earlier switch stored, or the rewards changed.
void onAppIconChoiceChange(const UserDefaults& defaults, const AppIconRewards& rewards, const QObject* context,
                           const std::function<void()>& changed);

}  // namespace kd
