/*
 * Decides which rows the inspector shows for a selection and what each row says beside its title.
 * An empty app means that no local app is selected, which the code treats as an AI profile.
 * inspectorSections picks the rows in display order, and sectionTitle and sectionSummary then
 * supply the text for each. The functions only read the app and style passed in and keep nothing
 * between calls, so they must be called again after either changes.
 */
#include "editor/InspectorSections.h"

#include "json/EnumCases.h"
#include "platform/KnownApplications.h"

#include <QFileInfo>

#include <algorithm>

namespace kd {

namespace {
// Chrome's bundle identifier: only Chrome has the "Page loading" row.
constexpr std::string_view kChromeIdentifier = "com.google.Chrome";
}  // namespace

// The titles also serve as keys for sectionNamed, so each must stay unique. If two sections shared
// a title, the later one could no longer be found by name.
std::string sectionTitle(InspectorSection section) {
  switch (section) {
    case InspectorSection::badges:
      return "Badges";
    case InspectorSection::mailEnvelope:
      return "Envelope";
    case InspectorSection::mailWriting:
      return "Writing style";
    case InspectorSection::mailActivity:
      return "Mail activity";
    case InspectorSection::messagesBubble:
      return "Bubble design";
    case InspectorSection::messagesActivity:
      return "Messages activity";
    case InspectorSection::safariCompass:
      return "Compass";
    case InspectorSection::safariCase:
      return "Case & dial";
    case InspectorSection::safariNeedle:
      return "Needle";
    case InspectorSection::safariActivity:
      return "Safari activity";
    case InspectorSection::artwork:
      return "Artwork";
    case InspectorSection::color:
      return "Color";
    case InspectorSection::shaders:
      return "Shaders";
    case InspectorSection::dressUp:
      return "Dress Up";
    case InspectorSection::nowPlaying:
      return "Now Playing";
    case InspectorSection::pageLoading:
      return "Page loading";
    case InspectorSection::usage:
      return "Usage";
    case InspectorSection::percentage:
      return "Percentage";
    case InspectorSection::resetCountdown:
      return "Reset countdown";
    case InspectorSection::emblem:
      return "Emblem";
    case InspectorSection::thinking:
      return "Thinking";
  }
  return {};
}

std::optional<InspectorSection> sectionNamed(const std::string& title) {
  // Tries every section from 0 up to `thinking`, which must therefore remain the last enumerator.
  // A section added after it would not be found.
  for (int i = 0; i <= static_cast<int>(InspectorSection::thinking); ++i) {
    const auto section = static_cast<InspectorSection>(i);
    if (sectionTitle(section) == title) return section;
  }
  return std::nullopt;
}

// The order of the pushes is the order of the rows. An app gets the rows of one live icon at most:
// Mail is tested before Messages, and Messages before the compass.
std::vector<InspectorSection> inspectorSections(const std::optional<LocalApp>& app, const Style& style) {
  using enum InspectorSection;
  std::vector<InspectorSection> rows{badges};
  if (app && app->mailActivity) {
    rows.push_back(mailEnvelope);
    // Imported artwork replaces the envelope, so nothing is written on it.
    if (style.source() != ArtworkSource::custom) rows.insert(rows.end(), {mailWriting, mailActivity});
  } else if (app && app->messages) {
    rows.insert(rows.end(), {messagesBubble, messagesActivity});
  } else if (app && app->safariCompass) {
    // The installed artwork has no parts to edit.
    if (app->safariCompass->systemArtwork == true) {
      rows.insert(rows.end(), {safariCompass, safariActivity});
    } else {
      rows.insert(rows.end(), {safariCompass, safariCase, safariNeedle, safariActivity});
    }
  }
  rows.insert(rows.end(), {artwork, color, shaders, dressUp});
  // Depends on the app being a known player, not on stored playback options, so the row is there
  // before anything was set.
  if (app && app->livePlayer()) rows.push_back(nowPlaying);
  if (app && platform::sameApplication(app->bundleID, kChromeIdentifier)) rows.push_back(pageLoading);
  // Percentage goes away while usage is hidden. Usage stays as the way to show it again, and the
  // countdown does not depend on it.
  if (!app) {
    rows.push_back(usage);
    if (style.showsUsage()) rows.push_back(percentage);
    rows.push_back(resetCountdown);
  }
  rows.push_back(emblem);
  if (!app) rows.push_back(thinking);
  return rows;
}

// Names for use among the compass sections. They differ from sectionTitle for two of them,
// "Presets" for "Compass" and "Activity" for "Safari activity", so they cannot be passed to
// sectionNamed. Any other section gives an empty string.
std::string safariSectionName(InspectorSection section) {
  switch (section) {
    case InspectorSection::safariCompass:
      return "Presets";
    case InspectorSection::safariCase:
      return "Case & dial";
    case InspectorSection::safariNeedle:
      return "Needle";
    case InspectorSection::safariActivity:
      return "Activity";
    default:
      return {};
  }
}

// Tests Mail before the compass, the same order as inspectorSections, so the title belongs to the
// live icon whose rows are shown.
std::string originalArtworkTitle(const std::optional<LocalApp>& app) {
  if (app && app->mailActivity) return std::string(title(app->mailActivity->envelope()));
  if (app && app->safariCompass) return std::string(app->safariCompass->presetTitle());
  return "Original";
}

std::string artworkChoice(const std::optional<LocalApp>& app, const Style& style) {
  // The source is checked first, so a library id left in a style that uses the original artwork
  // has no effect on the text.
  if (style.source() == ArtworkSource::original) return originalArtworkTitle(app);
  return style.libraryID ? "Icon Library" : "Custom";
}

// An empty result means that the row has no summary. Cases that read app options also cope with an
// empty app or missing options, so any section can be asked about with any selection.
std::string sectionSummary(InspectorSection section, const std::optional<LocalApp>& app, const Style& style) {
  switch (section) {
    case InspectorSection::artwork:
      return artworkChoice(app, style);
    case InspectorSection::color:
      return std::string(rawValue(style.currentTreatment().mode));
    case InspectorSection::shaders:
      return style.iconShader ? std::string(rawValue(style.iconShader->effect)) : "None";
    case InspectorSection::dressUp:
      return style.dressUp && style.dressUp->active() ? style.dressUp->label() : "None";
    case InspectorSection::nowPlaying:
      // The whole && chain is the condition: "App icon" needs an explicit false, and missing
      // options read as "Album art".
      return app && app->playback && app->playback->albumArtwork == false ? "App icon" : "Album art";
    case InspectorSection::usage:
      // Hidden usage wins over the direction, which may still be stored in the style.
      if (!style.showsUsage()) return "None";
      return style.showsRemaining == true ? "Remaining" : "Used";
    case InspectorSection::percentage:
      return style.hidePercentage == true ? "Hidden" : style.corner;
    case InspectorSection::resetCountdown:
      // A countdown that was never set reads the same as one turned off.
      return std::string(rawValue(style.countdownMode.value_or(CountdownMode::off)));
    case InspectorSection::emblem:
      return style.emblem ? style.emblemCorner : "None";
    case InspectorSection::safariCompass:
      return app && app->safariCompass ? std::string(app->safariCompass->presetTitle()) : std::string();
    case InspectorSection::pageLoading:
      return app && app->chromeSpin == true ? "On" : "Off";
    case InspectorSection::mailEnvelope:
      return app && app->mailActivity ? std::string(title(app->mailActivity->envelope())) : std::string();
    case InspectorSection::mailWriting:
      if (!app || !app->mailActivity || !app->mailActivity->writingStyle) return "Envelope default";
      return std::string(title(*app->mailActivity->writingStyle));
    case InspectorSection::mailActivity:
      return "Rules";
    case InspectorSection::messagesBubble:
      return app && app->messages && app->messages->double_ ? "Two bubbles" : "One bubble";
    case InspectorSection::badges:
    case InspectorSection::messagesActivity:
    case InspectorSection::thinking:
    case InspectorSection::safariCase:
    case InspectorSection::safariNeedle:
    case InspectorSection::safariActivity:
      return {};
  }
  return {};
}

std::vector<std::string> libraryTags(const std::optional<LocalApp>& app, Product product,
                                     const std::string& productName) {
  // An app's tags keep this order, name then identifier, and are neither sorted nor checked for
  // repeats.
  if (app) return {app->name(), app->bundleID};
  std::vector<std::string> tags{std::string(rawValue(product)), productName, std::string(nativeIdentifier(product))};
  // std::unique removes only neighbouring repeats, so the sort has to come first. For example
  // "Claude", "Claude" and the identifier become two tags.
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

std::string contributionName(const Style& style) {
  if (!style.customIconName || style.customIconName->empty()) return "Icon";
  const QString name = QString::fromStdString(*style.customIconName);
  // Drops any folder and only the last extension, so "my.icon.png" becomes "my.icon".
  const QString base = QFileInfo(name).completeBaseName();
  // A name that is all extension (".png") is kept whole.
  return (base.isEmpty() ? name : base).toStdString();
}

}  // namespace kd
