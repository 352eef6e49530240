// The program's own Dock icon: the user's chosen app-icon style, animated while the
// style moves, and stopped while the user gave the program's own application custom
// artwork in the editor.
#pragma once

namespace kd {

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
  // style to the program's Dock icon.
  virtual void refreshDockAnimation();

 private:
  bool hasCustomArtwork_ = false;
};

}  // namespace kd
