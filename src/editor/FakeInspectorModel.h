// The inspector's store in tests: a selection, its style and a record of what was
// written, with no files behind it. Tests change the fields and call announce().
#pragma once

#include "editor/InspectorModel.h"

#include <vector>

namespace kd {

// Serves the inspector from public fields and puts what it sets back into them, emitting only
// after the field has changed so that slots read the new state. setStyle keeps current and the
// app's own style in step; a test that assigns app or current directly has to match the two
// itself.
class FakeInspectorModel : public InspectorModel {
 public:
  std::optional<QUuid> selected;
  std::optional<LocalApp> app;
  std::optional<LiveProfile> liveProfile;
  Product selectedProduct = Product::chat;
  Style current;
  std::vector<Style> writes;
  IconAppearance appearance = IconAppearance::light;
  IconAppearance systemAppearance = IconAppearance::light;
  std::string status;
  std::vector<std::string> calls;

  void announce() { emit changed(); }

  std::optional<QUuid> selection() const override { return selected; }
  std::optional<LocalApp> localApp() const override { return app; }
  std::optional<LiveProfile> profile() const override { return liveProfile; }
  // A live profile has no LocalApp, so one is made up with its id and the current style, the other
  // fields at their defaults. A real app wins when both are set, and with neither there is none.
  std::optional<LocalApp> effectApp() const override {
    if (app || !liveProfile) return app;
    LocalApp assistant;
    assistant.id = liveProfile->id;
    assistant.style = current;
    return assistant;
  }
  Product product() const override { return selectedProduct; }
  std::string productName() const override { return std::string(rawValue(selectedProduct)); }
  Style style() const override { return current; }
  void setStyle(const Style& style) override {
    // Logged before the early return, so writes also holds styles that changed nothing. Without a
    // selection, or with the style already current, nothing is emitted, which also ends a loop
    // where a slot writes the same style back.
    writes.push_back(style);
    if (!selected || style == current) return;
    current = style;
    if (app) app->style = style;
    emit changed();
  }
  IconAppearance editingAppearance() const override { return appearance; }
  void setEditingAppearance(IconAppearance value) override {
    appearance = value;
    emit changed();
  }
  IconAppearance systemIconAppearance() const override { return systemAppearance; }
  void setSeparateDarkAppearance(bool enabled) override {
    calls.push_back(enabled ? "separate dark on" : "separate dark off");
    // Off is stored as no value rather than false, so a test checks for nullopt.
    if (app) app->separateDarkAppearance = enabled ? std::optional<bool>(true) : std::nullopt;
    emit changed();
  }
  std::string note() const override { return status; }
  void setNote(const std::string& text) override {
    status = text;
    emit noteChanged();
  }
  // One picture serves as both the original artwork and the treatment source; null until a test
  // sets it.
  QImage artwork;
  QImage originalArtwork() const override { return artwork; }
  QImage treatmentSource() const override { return artwork; }
  void toggleOriginalIcon() override { calls.push_back("toggle original"); }
};

}  // namespace kd
