// The controls of an AI profile's Usage, Percentage and Reset countdown rows.
#pragma once

#include "editor/InspectorModel.h"
#include "editor/UsagePreviews.h"
#include "editor/views/SectionBody.h"

namespace kd {

class ArtworkChoiceButton;
class PresetSample;
class SampleTile;

// The previews are not stored as a member, but the samples' callbacks keep the reference, so they
// must outlive the section.
class UsageSection : public SectionBody {
 public:
  UsageSection(InspectorModel& model, const UsagePreviews& previews, QWidget* parent = nullptr);
  void refresh() override;
  // "None", "Used", "Remaining".
  ArtworkChoiceButton* directionTile(int index) const { return directions_[index]; }
  // "Color fill", "Water".
  SampleTile* fillTile(int index) const { return fills_[index]; }
  PresetSample* fillSample(int index) const { return samples_[index]; }

 private:
  InspectorModel& model_;
  // Indexed by the numeric value of UsageDirection.
  ArtworkChoiceButton* directions_[3]{};
  SampleTile* fills_[2]{};
  // The picture inside the fill tile of the same index.
  PresetSample* samples_[2]{};
};

class PercentageSection : public SectionBody {
 public:
  explicit PercentageSection(InspectorModel& model, QWidget* parent = nullptr);
};

// Edits the countdown's form, look and visibility, and asks the previews which background controls
// apply.
class ResetCountdownSection : public SectionBody {
 public:
  ResetCountdownSection(InspectorModel& model, const UsagePreviews& previews, QWidget* parent = nullptr);
  void refresh() override;

 private:
  InspectorModel& model_;
  // Read again at each refresh, so it must outlive the section.
  const UsagePreviews& previews_;
  // Dial, time and both, in that order.
  ArtworkChoiceButton* forms_[3]{};
};

}  // namespace kd
