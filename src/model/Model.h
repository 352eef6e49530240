// Model: the program's one store. It holds the whole configuration (the configured
// apps with their styles and live-icon options, the AI live profiles with their
// usage readings, the Finder characters and saved looks), reads and migrates the
// data folder when it is made, routes every style edit, writes the app list safely,
// and hands the applied apps to every presenter. It lives on the main thread; every
// observable property has a change signal.
//
// The operations that other rooms add are declared here, grouped by room, and defined
// in that room's folder.
#pragma once

#include "live/ai/LiveProfile.h"
#include "live/finder/FinderCharacter.h"
#include "live/messages/MessagesOptions.h"
#include "live/music/MusicPlayer.h"
#include "looks/LookBatch.h"
#include "looks/SavedLook.h"
#include "model/ModelServices.h"
#include "records/IconAppearance.h"
#include "records/LocalApp.h"
#include "records/Reading.h"
#include "records/Style.h"

#include <QObject>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QTimer;

namespace kd {

class AssistantTile;
class ChromeLiveIcon;
class CustomTiles;
class FinderTiles;
class MailActivityTiles;
class MessagesTiles;
class PlayerOptionsEditor;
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
  Product product() const { return product_; }
  // The selected item: a live profile's or a configured app's id; none shows the
  // editor's add-an-app view.
  const std::optional<QUuid>& selectedProfile() const { return selectedProfile_; }
  const std::optional<LookBatch>& lastLookBatch() const { return lastLookBatch_; }
  bool lookBatchBusy() const { return lookBatchBusy_; }
  const std::vector<FinderCharacter>& finderCharacters() const { return finderCharacters_; }
  const std::vector<SavedLook>& savedLooks() const { return savedLooks_; }
  const std::vector<LocalApp>& localApps() const { return localApps_; }
  // The appearance whose style the editor edits.
  IconAppearance editingAppearance() const { return editingAppearance_; }
  IconAppearance systemIconAppearance() const { return systemIconAppearance_; }
  // The last failed delayed save's message per app.
  const std::map<QUuid, std::string>& localErrors() const { return localErrors_; }
  ChromeLiveIcon* chromeLive() const { return chromeLive_.get(); }
  const std::vector<LiveProfile>& profiles() const { return profiles_; }
  const std::map<QUuid, Reading>& nativeRows() const { return nativeRows_; }
  const std::map<QUuid, std::string>& nativeStatus() const { return nativeStatus_; }
  const std::set<QUuid>& needsNativeSignIn() const { return needsNativeSignIn_; }
  bool creating() const { return creating_; }
  // The one-line status or error message the editor shows.
  const std::string& note() const { return note_; }
  bool sample() const { return sample_; }
  // The sample usage percentage previews show; the editor changes it.
  double example() const { return example_; }
  void setExample(double value);
  // The data folder.
  const std::string& dir() const { return dir_; }
  CustomTiles& customTiles() const { return *customTiles_; }
  MailActivityTiles& mailActivityTiles() const { return *mailActivityTiles_; }
  SafariTiles& safariTiles() const { return *safariTiles_; }
  MessagesTiles& messagesTiles() const { return *messagesTiles_; }
  FinderTiles& finderTiles() const { return *finderTiles_; }
  // The running AI tile of the selected profile, if any.
  AssistantTile* selectedTile() const;
  // Whether an app's delayed save is waiting.
  bool savePending(const QUuid& app) const { return pendingLocal_.contains(app); }

  // The system the store runs on.
  const platform::System& system() const { return services_.system; }
  // Empties the status line.
  void clearNote() { setNote({}); }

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
  // The apps the presenters show: each for the system's appearance, without those
  // switched back to their original icon.
  std::vector<LocalApp> appliedLocalApps() const;
  // Hands the applied apps to every presenter.
  void syncLocalTiles();
  // The selected item's latest usage reading.
  std::optional<Reading> reading() const;
  // Every running AI tile starts a usage fetch; returns at once.
  void refresh();

  // ---- AI usage connections
  // Opens the chat product's application; for the others shows the sign-in of the
  // profile's usage page and marks it connected with the first reading.
  void connectUsage(const LiveProfile& profile);
  // Opens the profile's application.
  void openAccount(const LiveProfile& profile);
  // Ends the profile's web usage connection; returns at once.
  void disconnectUsage(const LiveProfile& profile);

  // ---- App list
  // The selected app with its style for the edited appearance.
  std::optional<LocalApp> localApp() const;
  // Every app with its style for the system's appearance.
  std::vector<LocalApp> displayedLocalApps() const;
  // Writes "local-apps.json" atomically. Throws; nothing in memory changes.
  void saveLocalApps();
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
  // Saves the list and re-synchronises the presenters, keeping the outcome per app.
  void applyLocal(const QUuid& id, bool retry = true);
  void setSeparateDarkAppearance(bool enabled);
  void removeLocal(const LocalApp& app);
  // Lets the user choose where to save the app's icon as PNG and writes it.
  void exportLocal(const LocalApp& app);

  // ---- Badge effects and the Mail and Messages live icons (src/live/mail, src/live/messages)
  void addMail();
  // Sets or clears an app's Messages options and saves after a pause; clearing keeps
  // them as the paused options.
  void setMessages(const std::optional<MessagesOptions>& options, const QUuid& app);
  void addMessages();

  // ---- AI usage live icons (src/live/ai)
  std::string liveIconsURL() const;
  // The selected live profile.
  std::optional<LiveProfile> profile() const;
  // Writes "live-icons.json" atomically. Throws.
  void saveProfiles();
  // Drops the configured apps that a live profile covers.
  void reconcileLiveTargets();
  void startTile(const LiveProfile& profile);
  void selectProfile(const LiveProfile& profile);
  // Clears the selection.
  void newProfile();
  void addLive(Product product);
  void addClaudeProfile(const LocalApp& app, std::optional<ClaudeProfileTarget> target);
  void connectClaudeProfile(const LocalApp& app);

  // ---- Music player live icon (src/live/music)
  // The app's player-options editor, made on first use.
  PlayerOptionsEditor& playerEditor(const LocalApp& app);
  void addPlayer(MusicPlayer player);

  // ---- Chrome and Safari live icons (src/live/browsers)
  void syncChromeLiveIcon(bool requestAccess = false);
  void addChromeLiveIcon();
  void setChromeSpin(bool spin, const LocalApp& app);
  void addSafari();

  // ---- Finder live face (src/live/finder)
  // "finder-characters.json"; none when absent. Throws.
  std::vector<FinderCharacter> readFinderCharacters() const;
  // Writes the Finder record's face, style and badges into the character it edits.
  // Throws.
  void saveEditedCharacter();
  void setFinder(const std::optional<FinderFace>& face, const QUuid& app);
  void addFinder();

  // ---- Saved looks (src/looks)
  // "looks.json"; none when absent. Throws.
  std::vector<SavedLook> readLooks() const;
  std::string lookBatchURL() const;

  // ---- Icon library (src/library)
  void seedLibraryContributionRewards();

  // ---- The program's own app icon (src/settings)
  void recordAppIconProgress(bool announce);

 signals:
  void productChanged();
  void selectedProfileChanged();
  void lookBatchChanged();
  void finderCharactersChanged();
  void savedLooksChanged();
  void localAppsChanged();
  void editingAppearanceChanged();
  void systemIconAppearanceChanged();
  void localErrorsChanged();
  void chromeLiveChanged();
  void profilesChanged();
  // nativeRows, nativeStatus or needsNativeSignIn changed.
  void usageChanged();
  void noteChanged();
  void sampleChanged();
  void exampleChanged();

 private:
  // A delayed save of one app that has not been written yet.
  struct PendingSave {
    // A child of the store, stopped and released when the save ends.
    QTimer* timer = nullptr;
    // The record before the first edit the save waits for, to restore an edit that
    // can never be written.
    LocalApp before;
  };

  bool start();
  void readProfiles();
  void migrateProfiles();
  void installObservers();
  void selectFirst();

  void setNote(std::string value);
  void setSample(bool value);
  void setProduct(Product value);
  void setSelectedProfile(std::optional<QUuid> value);
  void setEditingAppearance(IconAppearance value);
  void setLocalApps(std::vector<LocalApp> apps);
  void setProfiles(std::vector<LiveProfile> profiles);
  // Shows a failed operation's message.
  void report(const std::exception& error);
  // The index of the app with that id.
  std::optional<std::size_t> localIndex(const QUuid& id) const;
  // Waits `nominal` (scaled) and then runs `save`, replacing a save already waiting
  // for the app; `before` is the app's record before this edit.
  void scheduleLocalSave(const QUuid& id, std::chrono::milliseconds nominal, const LocalApp& before,
                         std::function<void()> save);
  void cancelLocalSave(const QUuid& id);
  bool isOwnApp(const LocalApp& app) const;
  // The system's appearance now.
  IconAppearance iconAppearanceNow() const;
  void showSetAsideNotice();
  // Saves the list for waiting edits; false with the failure shown. Edits that no
  // file can hold are undone.
  bool saveWaitingEdits();
  void restoreUnwritableEdits();
  // Changes the list, saves it at once and re-synchronises the presenters; a failed
  // save puts the list back, is shown and gives false.
  bool changeLocalApps(const std::function<void(std::vector<LocalApp>&)>& change);
  // Appends a live profile and saves the list; a failed save takes it out again, is
  // shown and gives false.
  bool appendProfile(const LiveProfile& added);
  void writeListFile(const std::string& name, const std::string& text, bool& setAsidePending, const std::string& what);

  ModelServices services_;

  Product product_ = Product::chat;
  std::optional<QUuid> selectedProfile_;
  std::optional<LookBatch> lastLookBatch_;
  bool lookBatchBusy_ = false;
  std::vector<FinderCharacter> finderCharacters_;
  std::vector<SavedLook> savedLooks_;
  std::vector<LocalApp> localApps_;
  IconAppearance editingAppearance_ = IconAppearance::light;
  IconAppearance systemIconAppearance_ = IconAppearance::light;
  std::map<QUuid, std::string> localErrors_;
  std::unique_ptr<ChromeLiveIcon> chromeLive_;
  std::map<QUuid, std::unique_ptr<PlayerOptionsEditor>> playerEditors_;
  std::map<QUuid, PendingSave> pendingLocal_;
  std::vector<LiveProfile> profiles_;
  std::map<QUuid, Reading> nativeRows_;
  std::map<QUuid, std::string> nativeStatus_;
  std::set<QUuid> needsNativeSignIn_;
  bool creating_ = false;
  std::string note_;
  bool sample_ = false;
  double example_ = 47;
  std::string dir_;
  std::map<QUuid, std::unique_ptr<AssistantTile>> aiTiles_;
  std::unique_ptr<CustomTiles> customTiles_;
  std::unique_ptr<MailActivityTiles> mailActivityTiles_;
  std::unique_ptr<SafariTiles> safariTiles_;
  std::unique_ptr<MessagesTiles> messagesTiles_;
  std::unique_ptr<FinderTiles> finderTiles_;

  // A list file that exists but was not read is moved aside before it is first
  // written, so that a save never replaces content the store does not hold.
  bool localAppsSetAsidePending_ = false;
  bool profilesSetAsidePending_ = false;
  // Where the last such file went, for the add operations to show after their own
  // status changes.
  std::string setAsideNotice_;
  // The last write of the app list failed; the termination flush tries again.
  bool lastLocalSaveFailed_ = false;
  // The size of the last app list written, to encode the next one without growing.
  std::size_t localAppsBytes_ = 0;
};

}  // namespace kd
