// Model: the program's one store. It holds the whole configuration (the configured
// apps with their styles and live-icon options, the AI live profiles with their
// usage readings, the Finder characters and saved looks), reads and migrates the
// data folder when it is made, routes every style edit, writes the app list safely,
// and hands the applied apps to every presenter. It lives on the main thread; every
// observable property has a change signal.
//
// Each room's operations, state and change signals are on its part (finder(), ai(),
// ...); the store itself keeps the operations on the app list and the style that cross
// rooms.
#pragma once

#include "looks/SavedLook.h"
#include "model/core/StoreCore.h"
#include "records/IconAppearance.h"
#include "records/LocalApp.h"
#include "records/Style.h"

#include <QObject>
#include <QUrl>

#include <cstddef>
#include <memory>
#include <vector>

namespace kd {

class AiStore;
class BadgeStore;
class BrowsersStore;
class CustomTiles;
class FinderStore;
class FinderTiles;
class LooksStore;
class MailStore;
class MessagesStore;
class MusicStore;
class MailActivityTiles;
class MessagesTiles;
class SafariTiles;

class Model : public QObject {
  Q_OBJECT
 public:
  // Makes the store and starts it: reads and migrates the data folder, starts the
  // presenters and makes the first selection. Never fails; a failed step is shown in
  // note() and leaves the store usable with what was read.
  explicit Model(ModelServices services, QObject* parent = nullptr);
  ~Model() override;

  // ---- State
  Product product() const { return core_.product(); }
  void setProduct(Product value) { core_.setProduct(value); }
  // The selected item: a live profile's or a configured app's id; none shows the
  // editor's add-an-app view.
  const std::optional<QUuid>& selectedProfile() const { return core_.selectedProfile(); }
  void setSelectedProfile(std::optional<QUuid> value) { core_.setSelectedProfile(value); }
  const std::vector<LocalApp>& localApps() const { return core_.localApps(); }
  const std::vector<LiveProfile>& profiles() const { return core_.profiles(); }
  // The appearance whose style the editor edits.
  IconAppearance editingAppearance() const { return core_.editingAppearance(); }
  void setEditingAppearance(IconAppearance value) { core_.setEditingAppearance(value); }
  IconAppearance systemIconAppearance() const { return core_.systemIconAppearance(); }
  // The last failed delayed save's message per app.
  const std::map<QUuid, std::string>& localErrors() const { return core_.localErrors(); }
  // The one-line status or error message the editor shows.
  const std::string& note() const { return core_.note(); }
  void setNote(std::string value) { core_.setNote(std::move(value)); }
  void clearNote() { core_.clearNote(); }
  bool sample() const { return core_.sample(); }
  void setSample(bool value) { core_.setSample(value); }
  // The sample usage percentage previews show; the editor changes it.
  double example() const { return core_.example(); }
  void setExample(double value) { core_.setExample(value); }
  // The data folder.
  const std::string& dir() const { return core_.dir(); }
  // Whether an app's delayed save is waiting.
  bool savePending(const QUuid& app) const { return core_.savePending(app); }
  // The system the store runs on.
  const platform::System& system() const { return core_.system(); }
  const ModelServices& services() const { return core_.services(); }

  // ---- The lists
  // The index of the app with that id.
  std::optional<std::size_t> localIndex(const QUuid& id) const { return core_.localIndex(id); }
  // The selected app with its style for the edited appearance.
  std::optional<LocalApp> localApp() const { return core_.localApp(); }
  // Every app with its style for the system's appearance.
  std::vector<LocalApp> displayedLocalApps() const { return core_.displayedLocalApps(); }
  // The apps the presenters show: each for the system's appearance, without those
  // switched back to their original icon.
  std::vector<LocalApp> appliedLocalApps() const { return core_.appliedLocalApps(); }

  // ---- The rooms' parts
  FinderStore& finder() const { return *finder_; }
  MailStore& mail() const { return *mail_; }
  BadgeStore& badges() const { return *badges_; }
  MessagesStore& messages() const { return *messages_; }
  MusicStore& music() const { return *music_; }
  BrowsersStore& browsers() const { return *browsers_; }
  LooksStore& looks() const { return *looks_; }
  AiStore& ai() const { return *ai_; }

  // When the program quits: flushes every player-options editor, then writes the app
  // list when a save is waiting or the last one failed. Errors are dropped.
  void flushForTermination();

  // ---- Style editing and presenter synchronisation
  // The selected item's style: the app's for the edited appearance, else the
  // profile's, else the stock style of product().
  Style style() const;
  // Stores the style in the selected item: an app saves after a pause, a profile at
  // once; nothing selected does nothing.
  void setStyle(const Style& value);
  // Hands the applied apps to every presenter.
  void syncLocalTiles();

  // ---- App list
  // Follows a change of the system's light or dark appearance.
  void refreshSystemIconAppearance();
  void selectLocal(const LocalApp& app);
  void dismissLiveSuggestion(const LocalApp& app);
  // Lets the user choose an application and adds it.
  void pickLocalApp();
  // Adds the application at `url`, or selects the record or live profile that has it
  // already. Throws LocalAppError and save errors; nothing changes then.
  void addLocalApp(const QUrl& url, bool enablePlayback);
  // Stores a style for the edited appearance in the app at `index` and saves after a
  // pause.
  void editLocal(std::size_t index, const Style& value);
  void setSeparateDarkAppearance(bool enabled);
  void removeLocal(const LocalApp& app);
  // Lets the user choose where to save the app's icon as PNG and writes it.
  void exportLocal(const LocalApp& app);
  // Switches the selected app between its configured icon and the application's own,
  // keeping the configuration; saves at once and puts the switch back when that fails.
  void toggleOriginalIcon();
  // Throws the selected app's look away and starts from the defaults, keeping the app
  // and the kind of live icon it carries; saves at once and puts the record back when
  // that fails.
  void startFreshFromOriginal();

  // ---- Saved looks (src/looks)
  // Adds the look to "looks.json" and records the app icon's progress. Throws.
  void saveLook(const SavedLook& look);
  // The applications a look may be previewed on: the configured ones, those kept in
  // the Dock and the ordinary running ones, each once; never the program itself, an
  // AI profile's application or the Messages live icon's.
  std::vector<QUrl> lookTargets() const;

 signals:
  void productChanged();
  void selectedProfileChanged();
  void localAppsChanged();
  void editingAppearanceChanged();
  void systemIconAppearanceChanged();
  void localErrorsChanged();
  void profilesChanged();
  void noteChanged();
  void sampleChanged();
  void exampleChanged();
  // The app list or the profile list was written.
  void listSaved();

 private:
  // The store's tests set up lists in place through the core.
  friend class ModelHarness;

  // Grants the rewards of the contributions the library remembers.
  void seedLibraryContributionRewards();
  // Records the app icon's progress from the lists and the saved looks; `announce`
  // shows an unlock.
  void recordAppIconProgress(bool announce);
  bool start();
  // Tells where the preferences that could not be read are kept.
  void notePreferencesFile();
  // Waits a short while for the system's appearance, so that the first selection
  // edits the style the desktop shows.
  void settleSystemAppearance();
  void installObservers();
  void selectFirst();

  bool isOwnApp(const LocalApp& app) const;
  // The system's appearance now.
  IconAppearance iconAppearanceNow() const;

  // The lists, the saves and the moments the parts register with; made first and gone
  // last, as every part holds it.
  StoreCore core_;
  // The presenters the store made, in the order it makes them; a room that lends its
  // own to a caller does so through its part (mail().tiles(), browsers().safariTiles()).
  std::unique_ptr<CustomTiles> customTiles_;
  std::unique_ptr<MailActivityTiles> mailActivityTiles_;
  std::unique_ptr<SafariTiles> safariTiles_;
  std::unique_ptr<MessagesTiles> messagesTiles_;
  std::unique_ptr<FinderTiles> finderTiles_;
  std::unique_ptr<FinderStore> finder_;
  std::unique_ptr<MailStore> mail_;
  std::unique_ptr<BadgeStore> badges_;
  std::unique_ptr<MessagesStore> messages_;
  std::unique_ptr<MusicStore> music_;
  std::unique_ptr<BrowsersStore> browsers_;
  std::unique_ptr<LooksStore> looks_;
  std::unique_ptr<AiStore> ai_;
};

}  // namespace kd
