// A store for the editor's tests: its lists, readings and selection are set by the
// test, and the operations the editor calls are recorded in order. The selections
// and removals also act on the lists, as the store would.
#pragma once

#include "editor/EditorModel.h"

#include <map>

namespace kd::testing {

// Answers the editor's queries from public fields and logs its requests in calls. Selections,
// removals and the dismissal log first, then change the fields, then emit, so a slot run by the
// signal finds the call recorded and the new state in place. The other logged requests change
// nothing. A test that edits the lists, readings or suggestions directly has to emit listsChanged
// itself, whereas setNote and select emit their own signals.
class FakeEditorModel : public EditorModel {
 public:
  std::string noteText;
  std::vector<LocalApp> apps;
  std::vector<LiveProfile> liveProfiles;
  std::map<QUuid, Reading> readings;
  std::optional<QUuid> selection;
  // productName looks products up with at(), which throws for one that has no entry, so a test
  // using another product adds its name first.
  std::map<Product, std::string> productNames{
      {Product::chat, "ChatGPT"}, {Product::claude, "Claude"}, {Product::cursor, "Cursor"}};
  std::map<QUuid, LiveSuggestionText> suggestions;
  std::map<Product, QImage> marks;
  RenderingAccessFacts accessFacts;
  std::set<QUuid> signIns;
  // "selectLocal <name>", "selectProfile <name>", "newProfile", "removeLocal <name>",
  // "removeLive <name>", "connectClaude <name>", "enableSuggestion <name>",
  // "pickLocalApp", "add <kind>", "dismissSuggestion <name>", "requestAccessibility",
  // "open <url>", "refresh", each with the note as it was: " [note]".
  std::vector<std::string> calls;

  // Assigns before emitting, so slots that call note() get the new text. The signal goes out even
  // when the text is the same.
  void setNote(std::string note) {
    noteText = std::move(note);
    emit noteChanged();
  }
  // Takes the id as it is, without looking for it in the lists, and emits even when it was already
  // selected. A direct call leaves no entry in calls, unlike selectLocal and selectProfile.
  void select(std::optional<QUuid> id) {
    selection = id;
    emit selectionChanged();
  }

  std::string note() const override { return noteText; }
  // Not recorded itself, but it shows in the next entry of calls, whose note is then empty.
  void clearNote() override { setNote({}); }
  std::vector<LocalApp> localApps() const override { return apps; }
  std::vector<LiveProfile> profiles() const override { return liveProfiles; }
  std::optional<Reading> reading(const QUuid& profile) const override {
    const auto found = readings.find(profile);
    return found == readings.end() ? std::nullopt : std::optional(found->second);
  }
  std::optional<QUuid> selectedProfile() const override { return selection; }
  std::string productName(Product product) const override { return productNames.at(product); }
  QImage productMark(Product product) const override {
    const auto found = marks.find(product);
    return found == marks.end() ? QImage() : found->second;
  }
  // With null icons and no paths here and below, the editor always meets the case of an absent
  // icon or application.
  QImage stillIcon(const LocalApp&) const override { return {}; }
  QImage profileIcon(const LiveProfile&) const override { return {}; }
  std::optional<std::string> liveChoicePath(const LiveChoice&) const override { return std::nullopt; }
  QImage applicationIcon(const std::string&, int) const override { return {}; }
  // Looks only at the map, not at liveSuggestionDismissed: after a dismissal the entry is still
  // returned until the test erases it.
  std::optional<LiveSuggestionText> suggestion(const LocalApp& app) const override {
    const auto found = suggestions.find(app.id);
    return found == suggestions.end() ? std::nullopt : std::optional(found->second);
  }
  std::set<QUuid> needsNativeSignIn() const override { return signIns; }

  void selectLocal(const LocalApp& app) override {
    record("selectLocal " + app.name());
    select(app.id);
  }
  void selectProfile(const LiveProfile& profile) override {
    record("selectProfile " + profile.name);
    select(profile.id);
  }
  void newProfile() override {
    record("newProfile");
    select(std::nullopt);
  }
  void removeLocal(const LocalApp& app) override {
    record("removeLocal " + app.name());
    // Matched by id, so a copy whose other fields are out of date still removes its app. The
    // selection stays even when it names the removed app, and selectionChanged is not emitted.
    std::erase_if(apps, [&](const LocalApp& each) { return each.id == app.id; });
    emit listsChanged();
  }
  void removeLive(const LiveProfile& profile) override {
    record("removeLive " + profile.name);
    std::erase_if(liveProfiles, [&](const LiveProfile& each) { return each.id == profile.id; });
    emit listsChanged();
  }
  void connectClaudeProfile(const LocalApp& app) override { record("connectClaude " + app.name()); }
  void enableSuggestion(const LocalApp& app) override { record("enableSuggestion " + app.name()); }
  void dismissLiveSuggestion(const LocalApp& app) override {
    record("dismissSuggestion " + app.name());
    // The argument is const and may be a copy, so the flag is set on the stored app with the same
    // id; an unknown id changes nothing, though listsChanged is still emitted.
    for (LocalApp& each : apps) {
      if (each.id == app.id) each.liveSuggestionDismissed = true;
    }
    emit listsChanged();
  }
  RenderingAccessFacts renderingAccessFacts() const override { return accessFacts; }
  void requestAccessibility() override { record("requestAccessibility"); }
  void openSystemURL(const std::string& url) override { record("open " + url); }
  void pickLocalApp() override { record("pickLocalApp"); }
  void refresh() override { record("refresh"); }
  // The kind is logged as its enum number, from 0 for product to 6 for player: a music player
  // gives "add 6". Which product or player was chosen is not logged.
  void addLiveChoice(const LiveChoice& choice) override { record("add " + std::to_string(int(choice.kind))); }

 private:
  // The note is copied at the time of the call, which reveals whether the editor cleared it first:
  // "refresh []" after clearNote, "refresh [Saved]" if that text still stood.
  void record(const std::string& call) { calls.push_back(call + " [" + noteText + "]"); }
};

}  // namespace kd::testing
