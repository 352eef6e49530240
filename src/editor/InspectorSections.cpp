#include "editor/InspectorSections.h"

#include "json/EnumCases.h"

namespace kd {

namespace {
// Chrome's bundle identifier: only Chrome has the "Page loading" row.
constexpr std::string_view kChromeIdentifier = "com.google.Chrome";
}  // namespace

std::string sectionTitle(InspectorSection section) {
  switch (section) {
    case InspectorSection::badges:
      return "Badges";
    case InspectorSection::mail:
      return "Mail";
    case InspectorSection::messages:
      return "Messages";
    case InspectorSection::artwork:
      return "Artwork";
    case InspectorSection::color:
      return "Color";
    case InspectorSection::shaders:
      return "Shaders";
    case InspectorSection::dressUp:
      return "Dress Up";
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
  }
  return {};
}

std::optional<InspectorSection> sectionNamed(const std::string& title) {
  for (int i = 0; i <= static_cast<int>(InspectorSection::emblem); ++i) {
    const auto section = static_cast<InspectorSection>(i);
    if (sectionTitle(section) == title) return section;
  }
  return std::nullopt;
}

std::vector<InspectorSection> inspectorSections(const std::optional<LocalApp>& app, const Style& style) {
  using enum InspectorSection;
  std::vector<InspectorSection> rows{badges};
  if (app && app->mailActivity) {
    rows.push_back(mail);
  } else if (app && app->messages) {
    rows.push_back(messages);
  }
  rows.insert(rows.end(), {artwork, color, shaders, dressUp});
  if (app && app->bundleID == kChromeIdentifier) rows.push_back(pageLoading);
  if (!app) {
    rows.push_back(usage);
    if (style.showsUsage()) rows.push_back(percentage);
    rows.push_back(resetCountdown);
  }
  rows.push_back(emblem);
  return rows;
}

std::string originalArtworkTitle(const std::optional<LocalApp>& app) {
  if (app && app->mailActivity) return std::string(title(app->mailActivity->envelope()));
  if (app && app->safariCompass) return std::string(app->safariCompass->presetTitle());
  return "Original";
}

std::string artworkChoice(const std::optional<LocalApp>& app, const Style& style) {
  if (style.source() == ArtworkSource::original) return originalArtworkTitle(app);
  return style.libraryID ? "Icon Library" : "Custom";
}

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
    case InspectorSection::usage:
      if (!style.showsUsage()) return "None";
      return style.showsRemaining == true ? "Remaining" : "Used";
    case InspectorSection::percentage:
      return style.hidePercentage == true ? "Hidden" : style.corner;
    case InspectorSection::resetCountdown:
      return std::string(rawValue(style.countdownMode.value_or(CountdownMode::off)));
    case InspectorSection::emblem:
      return style.emblem ? style.emblemCorner : "None";
    case InspectorSection::pageLoading:
      return app && app->chromeSpin == true ? "On" : "Off";
    case InspectorSection::badges:
    case InspectorSection::mail:
    case InspectorSection::messages:
      return {};
  }
  return {};
}

}  // namespace kd
