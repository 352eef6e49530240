/*
 * Turns a StageSelection, a Style and a few view flags into plain values that say what the stage
 * shows and accepts. No state is kept, so the functions can be called in any order. cardContent
 * settles which case applies, and its result is what cardStill, livePlayback and liveAppPreview
 * take; the hint, the switches and the drop verdict read the selection themselves. A null localApp
 * is a normal input and is tested before each use.
 */
#include "editor/StageRules.h"

#include "artwork/import/CustomIcon.h"

#include <QFileInfo>

#include <algorithm>

#include <cmath>

namespace kd {

std::string backdropChoice(const StageBackdrop& backdrop) {
  if (backdrop.wallpaperPreview) return "Wallpaper";
  return backdrop.darkPreview ? "Dark" : "Light";
}

void setBackdropChoice(StageBackdrop& backdrop, std::string_view choice) {
  backdrop.wallpaperPreview = choice == "Wallpaper";
  // Any string other than the two tested here means light.
  if (!backdrop.wallpaperPreview) backdrop.darkPreview = choice == "Dark";
}

double stageCardHeight(double areaHeight) { return areaHeight < 700 ? 310 : 338; }

bool isLivePreviewApp(const LocalApp* app) { return app && (app->mailActivity || app->messages || app->safariCompass); }

CardContent cardContent(const StageSelection& selection) {
  // A restored selection whose application is not known falls through, so a restored plain app
  // with base artwork still gives composed.
  if (selection.restored && selection.appURLKnown) return CardContent::restoredIcon;
  if (const LocalApp* app = selection.localApp) {
    // The mail case draws over the original artwork, so it needs one that decodes. Without it the
    // same app can still match messages or safari, and otherwise ends at composed or installText.
    if (app->mailActivity && selection.originalDecodes) return CardContent::mail;
    if (app->messages) return CardContent::messages;
    if (app->safariCompass) return CardContent::safari;
  }
  return selection.hasBase ? CardContent::composed : CardContent::installText;
}

std::string installText(std::string_view productName) {
  return "Install " + std::string(productName) + " to preview its icon.";
}

bool playsDecorations(const LocalApp& app) { return app.finderFace || !app.isLiveIcon(); }

CardStill cardStill(CardContent content) {
  switch (content) {
    case CardContent::restoredIcon:
      return CardStill::appIcon;
    case CardContent::mail:
      return CardStill::original;
    case CardContent::messages:
    case CardContent::safari:
    case CardContent::composed:
      return CardStill::composed;
    case CardContent::installText:
      return CardStill::none;
  }
  // The switch covers all enumerators, so only a value from outside the enum gets here.
  return CardStill::none;
}

bool livePlayback(CardContent content) {
  return content != CardContent::restoredIcon && content != CardContent::installText;
}

bool liveAppPreview(CardContent content) {
  return content == CardContent::mail || content == CardContent::messages || content == CardContent::safari;
}

bool showsShareButton(const StageSelection& selection) { return !selection.restored && selection.hasBase; }

std::optional<std::string> stageHint(const StageSelection& selection, const Style& style,
                                     std::optional<std::string_view> lastSection) {
  if (selection.restored || isLivePreviewApp(selection.localApp)) return std::nullopt;
  // An empty lastSection never equals the text, so having no section skips this block.
  if (lastSection == "Dress Up" && selection.localApp) {
    if (const std::optional<DressUp> dressUp = selection.localApp->activeDressUp()) {
      // Sprigs win over lights when both are on. Other foliage without lights returns nothing here
      // and falls through to the emblem or drop text.
      const bool sprigs =
          dressUp->foliage && (dressUp->foliage->contains(Foliage::ivy) || dressUp->foliage->contains(Foliage::pine));
      if (sprigs) return "Drag the sprig to move, a corner to resize, or the arrow to rotate.";
      if (dressUp->lights) return "Click the wire to add a point. Drag to shape it or right-click to remove.";
    }
  }
  if (style.emblem) return "Drag the emblem to move it or a corner to resize it";
  return "Drop a PNG, ICNS, or .icon here";
}

StageSwitches stageSwitches(const StageSelection& selection, const Style& style, bool sample) {
  StageSwitches shown;
  shown.mailPicker = !selection.restored && selection.localApp && selection.localApp->mailActivity &&
                     style.source() != ArtworkSource::custom;
  shown.exampleSwitch = !selection.restored && !selection.localApp && style.showsUsage();
  // Unlike the switch, the row does not ask for a missing local app: a local app whose style shows
  // usage gets the row alone while the sample is on.
  shown.exampleRow = !selection.restored && style.showsUsage() && sample;
  return shown;
}

std::string examplePercentText(const Style& style, double example) {
  // The share is taken before rounding: with the remaining share shown, an example of 0.4 becomes
  // 99.6 and then "100%".
  return std::to_string(static_cast<long long>(std::round(style.displayedPercent(example)))) + "%";
}

DropVerdict dropVerdict(const StageSelection& selection, bool importing, const QList<QUrl>& urls) {
  if (selection.restored || isLivePreviewApp(selection.localApp)) return DropVerdict::ignored;
  // The size test must stay ahead of front(), which needs a list that is not empty.
  if (importing || urls.size() != 1 || !urls.front().isLocalFile()) return DropVerdict::refused;
  // Only the name is looked at, and the file is not opened. Lower case lets "ICON.PNG" match, and
  // a name without a dot gives an empty suffix.
  const std::string extension = QFileInfo(urls.front().path()).suffix().toLower().toStdString();
  const bool known = std::ranges::find(CustomIcon::extensions, extension) != CustomIcon::extensions.end();
  return known ? DropVerdict::imported : DropVerdict::refused;
}

}  // namespace kd
