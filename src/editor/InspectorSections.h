// Which rows the inspector column shows for a selection, in which order, and what each
// collapsed row says about the current setting. Pure functions of the selection, so the
// column and its tests read the same list.
#pragma once

#include "live/ai/product/Product.h"
#include "records/LocalApp.h"
#include "records/Style.h"

#include <optional>
#include <string>
#include <vector>

namespace kd {

enum class InspectorSection {
  badges,
  mailEnvelope,
  mailWriting,
  mailActivity,
  messagesBubble,
  messagesActivity,
  safariCompass,
  safariCase,
  safariNeedle,
  safariActivity,
  artwork,
  color,
  shaders,
  dressUp,
  nowPlaying,
  pageLoading,
  usage,
  percentage,
  resetCountdown,
  emblem,
  thinking,
};

struct SectionHeader {
  InspectorSection section;
  std::string title;  // also the row's key among the open rows
  std::string summary;

  bool operator==(const SectionHeader&) const = default;
};

// The row title of a section ("Reset countdown", "Dress Up", ...).
std::string sectionTitle(InspectorSection section);
// The section with that row title; none for another text.
std::optional<InspectorSection> sectionNamed(const std::string& title);

// The section stack of a selection, top to bottom: the badge section, the app's Mail,
// Messages or Safari pane (Mail's writing and activity rows only while the envelope is
// the artwork), then the appearance sections. `app` is the selected app (none for a
// live profile). Panes and rows that wait for later work are not listed.
std::vector<InspectorSection> inspectorSections(const std::optional<LocalApp>& app, const Style& style);

// The name of the Safari pane's section a row shows ("Presets", "Case & dial", "Needle",
// "Activity"); empty for another row.
std::string safariSectionName(InspectorSection section);

// The name of the original-artwork choice: the Mail envelope theme's title, the Safari
// compass preset's title, else "Original".
std::string originalArtworkTitle(const std::optional<LocalApp>& app);
// The Artwork row's summary: the original-artwork title, "Custom" or "Icon Library".
std::string artworkChoice(const std::optional<LocalApp>& app, const Style& style);

// The tags the icon library matches the edited app with, and the contribution form
// proposes: an app's name and bundle identifier, in that order; a live profile's
// product name and bundle identifier, without repeats, sorted.
std::vector<std::string> libraryTags(const std::optional<LocalApp>& app, Product product,
                                     const std::string& productName);

// The icon name a contribution proposes: the custom artwork's file name without its
// extension, else "Icon".
std::string contributionName(const Style& style);

// The collapsed row's summary of a section; empty for the panes whose hosts give their
// own.
std::string sectionSummary(InspectorSection section, const std::optional<LocalApp>& app, const Style& style);

}  // namespace kd
