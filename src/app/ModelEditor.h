// The program's one store as the editor window sees it.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "editor/EditorModel.h"

#include <map>

namespace kd {

// Declarations are enough here, because the class holds only references to these two; the source
// file includes the full types.
class DockRendering;
class Model;

// Implements the editor's interface on top of the store, so the window depends on EditorModel and
// not on Model. It owns none of the three objects it is given.
class ModelEditor : public EditorModel {
  Q_OBJECT
 public:
  // All three must outlive the object.
  ModelEditor(Model& model, const Renderers& renderers, const DockRendering& rendering, QObject* parent = nullptr);

  std::string note() const override;
  void clearNote() override;
  std::vector<LocalApp> localApps() const override;
  std::vector<LiveProfile> profiles() const override;
  // Gives nullopt when the AI store has no row for the profile.
  std::optional<Reading> reading(const QUuid& profile) const override;
  std::optional<QUuid> selectedProfile() const override;
  std::string productName(Product product) const override;
  // Gives a null image when the product has no mark; the first call reads files, later ones don't.
  QImage productMark(Product product) const override;
  QImage stillIcon(const LocalApp& app) const override;
  QImage profileIcon(const LiveProfile& profile) const override;
  // Gives nullopt when the application isn't installed.
  std::optional<std::string> liveChoicePath(const LiveChoice& choice) const override;
  QImage applicationIcon(const std::string& path, int side) const override;
  std::optional<LiveSuggestionText> suggestion(const LocalApp& app) const override;
  std::set<QUuid> needsNativeSignIn() const override;

  void selectLocal(const LocalApp& app) override;
  void selectProfile(const LiveProfile& profile) override;
  void newProfile() override;
  void removeLocal(const LocalApp& app) override;
  void removeLive(const LiveProfile& profile) override;
  void connectClaudeProfile(const LocalApp& app) override;
  void enableSuggestion(const LocalApp& app) override;
  void dismissLiveSuggestion(const LocalApp& app) override;
  // Worked out anew on each call, so a grant or a newly started app shows only when asked again.
  RenderingAccessFacts renderingAccessFacts() const override;
  void requestAccessibility() override;
  void openSystemURL(const std::string& url) override;
  void pickLocalApp() override;
  void refresh() override;
  void addLiveChoice(const LiveChoice& choice) override;

 private:
  Model& model_;
  // Needed only by stillIcon, for apps that don't show their original icon.
  const Renderers& renderers_;
  // Asked only whether the selected app's path allows native tiles.
  const DockRendering& rendering_;
  // Read on first use: an application installed later gets its mark at the next launch.
  mutable std::optional<std::map<Product, QImage>> marks_;
};

}  // namespace kd
