// The preview stage's decisions: which backdrop, which card content, which hint and
// switches show, and whether a drop is taken. Pure functions over the selection and the
// editor's view state, so the widgets only place what these return.
#pragma once

#include "records/LocalApp.h"
#include "records/Style.h"

#include <QList>
#include <QUrl>

#include <optional>
#include <string>
#include <string_view>

namespace kd {

inline constexpr std::string_view kDropRefusal = "Drop one ICNS, PNG, or .icon file onto the preview.";
inline constexpr double kStageCardRadius = 22;
inline constexpr double kLargePreviewSide = 216;
inline constexpr double kDockPreviewSide = 54;
inline constexpr double kPreviewSpacing = 18;
inline constexpr int kPreviewRasterSide = 512;
// How long "Replay Thinking" plays on the Dock tile.
inline constexpr double kDockThinkingSeconds = 5;

// The backdrop flags of the editor's view state.
struct StageBackdrop {
  bool wallpaperPreview = false;
  bool darkPreview = true;
  bool operator==(const StageBackdrop&) const = default;
};

// "Wallpaper", "Dark" or "Light".
std::string backdropChoice(const StageBackdrop& backdrop);
// Choosing "Wallpaper" keeps the last light or dark choice, which the mock panels still use.
void setBackdropChoice(StageBackdrop& backdrop, std::string_view choice);

// The card's height for a stage area `areaHeight` points high.
double stageCardHeight(double areaHeight);

// What the selection asks of the stage.
struct StageSelection {
  const LocalApp* localApp = nullptr;  // the selected configured app, if any
  bool profileSelected = false;        // a live profile is selected instead
  bool restored = false;               // the selection shows its original icon
  bool appURLKnown = false;            // the app's or the profile's application is known
  bool originalDecodes = false;        // the local app's stored original icon is an image
  bool hasBase = false;                // there is base artwork to compose
};

enum class CardContent { restoredIcon, mail, messages, safari, composed, installText };
CardContent cardContent(const StageSelection& selection);
// What the card's still is made of: the app's icon as installed, its original artwork (the
// Mail preview plays over the app's own idle icon), the composed icon, or nothing.
enum class CardStill { appIcon, original, composed, none };
CardStill cardStill(CardContent content);
// Decorations play on an installed app's previews, a live icon's only for a Finder face.
bool playsDecorations(const LocalApp& app);
// The card's previews play live frames: the composed icon's, or a live app's own over its
// still; the original icon and the install text stand still.
bool livePlayback(CardContent content);
// A live app's own frames, edited only through their eye handles.
bool liveAppPreview(CardContent content);
// "Install <product> to preview its icon."
std::string installText(std::string_view productName);
// Whether the share button shows on the card.
bool showsShareButton(const StageSelection& selection);

// Mail, Messages and Safari previews are live: the stage neither edits nor imports onto them.
bool isLivePreviewApp(const LocalApp* app);

// The line under the card; none when nothing applies. `lastSection` is the inspector
// section opened most recently.
std::optional<std::string> stageHint(const StageSelection& selection, const Style& style,
                                     std::optional<std::string_view> lastSection);

struct StageSwitches {
  bool mailPicker = false;
  bool exampleSwitch = false;  // "Try an example percentage"
  bool exampleRow = false;     // its slider and percentage
  bool operator==(const StageSwitches&) const = default;
};
StageSwitches stageSwitches(const StageSelection& selection, const Style& style, bool sample);
// The example row's text: the shown share of `example`, rounded half away from zero, and "%".
std::string examplePercentText(const Style& style, double example);

enum class DropVerdict { ignored, imported, refused };
// Ignored drops say nothing; refused ones set kDropRefusal as the status.
DropVerdict dropVerdict(const StageSelection& selection, bool importing, const QList<QUrl>& urls);

}  // namespace kd
