// The inspector's Thinking section for an AI profile: the Accessibility card while the
// program is not trusted, the Dock icon's "Animate while responding" switch, the gallery
// of animations, and the animation colour with the "Replay Thinking" button. A pick or a
// colour change stores the style and replays the preview in the editor; the replay button
// plays it on the Dock as well and stores nothing.
#pragma once

#include "live/ai/views/ThinkingGallery.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;

namespace kd {

class PaintPicker;
class PermissionCard;
class UserDefaults;

// What the section shows, read again at each refresh.
struct ThinkingSectionState {
  Style style;
  Product product = Product::claude;
  std::string productName = "Claude";  // the product's display name
  std::optional<double> used;          // the previews' usage
  std::optional<WeeklyCountdown> countdown;
  bool trusted = false;
  // What keeps the program from the Dock that no permission could mend.
  std::optional<std::string> missing;
  bool reduceMotion = false;
};

struct ThinkingSectionServices {
  std::function<ThinkingSectionState()> state;
  // Stores a whole style in the selection.
  std::function<void(const Style&)> setStyle;
  // Plays the thinking preview in the editor, and with `onDock` on the Dock tile too.
  std::function<void(bool onDock)> playPreview;
  // The card's "Enable Access…" action.
  std::function<void()> requestAccess;
  std::function<void(const std::string&)> openSystemURL;
  UserDefaults& defaults;
  GallerySources gallery;
};

class ThinkingSection : public QWidget {
  Q_OBJECT
 public:
  explicit ThinkingSection(ThinkingSectionServices services, QWidget* parent = nullptr);

  // Shows the state again.
  void refresh();

  PermissionCard* card() const { return card_; }
  QCheckBox* animateToggle() const { return animate_; }
  QLabel* dockIconLabel() const { return dockIcon_; }
  ThinkingGallery* gallery() const { return gallery_; }
  PaintPicker* colorPicker() const { return color_; }
  QAbstractButton* replayButton() const { return replay_; }

 private:
  void pick(ThinkingAnimation animation);

  ThinkingSectionServices services_;
  PermissionCard* card_ = nullptr;
  std::optional<Product> cardProduct_;
  std::optional<std::string> cardMissing_;
  QLabel* dockIcon_;
  QCheckBox* animate_;
  ThinkingGallery* gallery_;
  PaintPicker* color_;
  QAbstractButton* replay_;
};

}  // namespace kd
