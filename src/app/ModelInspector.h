// The program's one store as the editor's inspector column sees it.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "artwork/controls/Binding.h"
#include "editor/InspectorModel.h"
#include "editor/ItemActions.h"
#include "editor/UsagePreviews.h"
#include "live/badges/BadgeOptions.h"

namespace kd {

class ChromeLiveIcon;
class Model;
class ProductOriginals;
class PlayerOptionsEditor;

namespace platform {
class AppLauncher;
}

class ModelInspector : public InspectorModel, public UsagePreviews, public ItemActions {
  Q_OBJECT
 public:
  // All three must outlive the object.
  ModelInspector(Model& model, const Renderers& renderers, const ProductOriginals& originals,
                 platform::AppLauncher& launcher, QObject* parent = nullptr);

  std::optional<QUuid> selection() const override;
  std::optional<LocalApp> localApp() const override;
  std::optional<LiveProfile> profile() const override;
  std::optional<LocalApp> effectApp() const override;
  Product product() const override;
  std::string productName() const override;
  Style style() const override;
  void setStyle(const Style& style) override;
  IconAppearance editingAppearance() const override;
  void setEditingAppearance(IconAppearance appearance) override;
  IconAppearance systemIconAppearance() const override;
  void setSeparateDarkAppearance(bool enabled) override;
  std::string note() const override;
  void setNote(const std::string& text) override;
  std::optional<double> previewPercent() const override;
  std::optional<WeeklyCountdown> previewCountdown() const override;
  QImage originalArtwork() const override;
  QImage treatmentSource() const override;
  QImage presetSample(const Style& style) const override;
  bool isMessagesApplication(const LocalApp& app) const override;
  void toggleOriginalIcon() override;
  void startFreshFromOriginal() override;
  void removeLocal(const LocalApp& app) override;
  void exportLocal(const LocalApp& app) override;
  void openLocal(const LocalApp& app) override;
  void openAccount(const LiveProfile& profile) override;
  void setMail(const std::optional<MailOptions>& options, const QUuid& app) override;
  void setMessages(const std::optional<MessagesOptions>& options, const QUuid& app) override;
  void setFinder(const std::optional<FinderFace>& face, const QUuid& app) override;
  void setSafari(const std::optional<SafariCompass>& compass, const QUuid& app) override;

  // The selection's badge effect and its Mail and Messages options, for the panes the app
  // plugs into the column. Reads go to the store each time; writes go to the store, which
  // saves them. Mail and Messages write only while the selected app has them on.
  Binding<BadgeOptions> badgeOptions();
  Binding<MailOptions> mailOptions();
  Binding<MessagesOptions> messagesOptions();
  // The selected Safari app's compass; each write is saved at once.
  Binding<SafariCompass> safariCompass();
  // Plays the badge effect once on the Dock tile of the selected app, or of the selected
  // profile's application, when the Mail activity presenter keeps one for it.
  void previewBadgeOnDock();
  // The selected music app's options editor, made on first use; null unless a music app
  // is selected. The store releases it on a fresh start or a removal, so it is fetched
  // again on each change rather than kept.
  PlayerOptionsEditor* playerEditor();
  // Chrome's running live icon, if any; changed() tells when it comes or goes.
  ChromeLiveIcon* chromeLive() const;
  // Switches the orb of the Chrome app `app` on or off.
  void setChromeSpin(bool spin, const LocalApp& app);

 private:
  template <class T>
  Binding<T> liveOptions(std::optional<T> LocalApp::*field,
                         void (ModelInspector::*set)(const std::optional<T>&, const QUuid&));

  Model& model_;
  const Renderers& renderers_;
  platform::AppLauncher& launcher_;
  const ProductOriginals& originals_;
};

}  // namespace kd
