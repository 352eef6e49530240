// The store's core: what every room's part of the store shares. It holds the two
// lists every room reads (the configured apps and the AI live profiles), the
// selection and the appearances, the status line, the data folder and the services,
// the delayed saves of single apps, the safe writing of the list files and the change
// signals of all that.
//
// A room's part takes the core by reference and owns its own state, files and change
// signals; it registers with the core what must happen at the core's moments: the files
// it rewrites, its start-up reads, the migrations of records read from the lists, and
// the hooks that run before the app list is saved. The whole store (Model) holds the
// core, hands it to the parts and supplies the few operations that cross rooms; only the
// store and its parts see the core.
#pragma once

#include "live/ai/records/LiveProfile.h"
#include "model/core/ModelServices.h"
#include "records/IconAppearance.h"
#include "records/LocalApp.h"

#include <QObject>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QTimer;

namespace kd {

class StoreCore : public QObject {
  Q_OBJECT
 public:
  // What the whole store supplies, for the parts to call.
  struct Whole {
    // Hands the applied apps to every presenter.
    std::function<void()> syncLocalTiles;
    // Adds the application at `url`, or selects the record or live profile that has it
    // already. Throws LocalAppError and save errors; nothing changes then.
    std::function<void(const QUrl& url, bool enablePlayback)> addLocalApp;
  };

  StoreCore(ModelServices services, Whole whole);
  ~StoreCore() override;

  // ---- State
  Product product() const { return product_; }
  // The selected item: a live profile's or a configured app's id; none shows the
  // editor's add-an-app view.
  const std::optional<QUuid>& selectedProfile() const { return selectedProfile_; }
  const std::vector<LocalApp>& localApps() const { return localApps_; }
  const std::vector<LiveProfile>& profiles() const { return profiles_; }
  // The appearance whose style the editor edits.
  IconAppearance editingAppearance() const { return editingAppearance_; }
  IconAppearance systemIconAppearance() const { return systemIconAppearance_; }
  // The last failed delayed save's message per app.
  const std::map<QUuid, std::string>& localErrors() const { return localErrors_; }
  // The one-line status or error message the editor shows.
  const std::string& note() const { return note_; }
  bool sample() const { return sample_; }
  // The sample usage percentage previews show; the editor changes it.
  double example() const { return example_; }
  void setExample(double value);
  // The data folder.
  const std::string& dir() const { return dir_; }
  // Whether an app's delayed save is waiting.
  bool savePending(const QUuid& app) const { return pendingLocal_.contains(app); }
  // The system the store runs on.
  const platform::System& system() const { return services_.system; }
  const ModelServices& services() const { return services_; }
  // Empties the status line.
  void clearNote() { setNote({}); }

  // ---- The lists
  // The index of the app with that id.
  std::optional<std::size_t> localIndex(const QUuid& id) const;
  // The selected app with its style for the edited appearance.
  std::optional<LocalApp> localApp() const;
  // Every app with its style for the system's appearance.
  std::vector<LocalApp> displayedLocalApps() const;
  // The apps the presenters show: each for the system's appearance, without those
  // switched back to their original icon.
  std::vector<LocalApp> appliedLocalApps() const;
  // Writes "local-apps.json" atomically after the before-save hooks. Throws; nothing
  // in memory changes.
  void saveLocalApps();
  std::string liveIconsURL() const;
  // Writes "live-icons.json" atomically. Throws.
  void saveProfiles();

  // ---- What the rooms' parts register, each in the order added
  // Runs `hook` before every save of the app list. A hook that throws is shown in
  // note() and the list is saved all the same.
  void addBeforeSaveHook(std::function<void()> hook);
  // Names a file of the data folder that a part rewrites, so that start-up removes what
  // a write killed half-way left of it.
  void addWrittenFile(std::string name);
  // Runs `read` at start-up, once the data folder exists and before the lists are read.
  // A reader that fails keeps what it can; one that throws stops start-up.
  void addStartupReader(std::function<void()> read);
  // Runs `migrate` on every app read from the app list.
  void addAppMigration(std::function<void(LocalApp&)> migrate);
  // Runs `migrate` at start-up when there is no profile list yet, before the first one
  // is written; it may add to editableProfiles().
  void addProfileMigration(std::function<void()> migrate);

  // ---- Changing the lists (for the store's parts)
  // The app list to change in place; the caller emits localAppsChanged().
  std::vector<LocalApp>& editableLocalApps() { return localApps_; }
  std::vector<LiveProfile>& editableProfiles() { return profiles_; }
  void setLocalApps(std::vector<LocalApp> apps);
  void setProfiles(std::vector<LiveProfile> profiles);
  // Changes the list, saves it at once and re-synchronises the presenters; a failed
  // save puts the list back, is shown and gives false.
  bool changeLocalApps(const std::function<void(std::vector<LocalApp>&)>& change);
  // Saves the list for waiting edits; false with the failure shown. Edits that no
  // file can hold are undone.
  bool saveWaitingEdits();
  // Saves the list and re-synchronises the presenters, keeping the outcome per app.
  void applyLocal(const QUuid& id);
  // Waits `nominal` (scaled) and then runs `save`, replacing a save already waiting
  // for the app; `before` is the app's record before this edit.
  void scheduleLocalSave(const QUuid& id, std::chrono::milliseconds nominal, const LocalApp& before,
                         std::function<void()> save);
  void cancelLocalSave(const QUuid& id);
  // Adds the application at `url` (or selects it), then switches its live icon on
  // with `switchOn` unless `isOn` says it is on already. A failed add is shown; an
  // application that is not there is named by `name`.
  void addLiveIcon(const QUrl& url, std::string_view name, const std::function<bool(const LocalApp&)>& isOn,
                   const std::function<void(const LocalApp&)>& switchOn);

  // ---- Status and selection
  void setNote(std::string value);
  // Shows a failed operation's message.
  void report(const std::exception& error);
  void setSample(bool value);
  void setProduct(Product value);
  void setSelectedProfile(std::optional<QUuid> value);
  void setEditingAppearance(IconAppearance value);
  // The selection just cleared the status line; where an unreadable list went must
  // still be told.
  void showSetAsideNotice();

  // ---- What the whole store supplies (Whole)
  void syncLocalTiles() { whole_.syncLocalTiles(); }
  void addLocalApp(const QUrl& url, bool enablePlayback) { whole_.addLocalApp(url, enablePlayback); }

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
  // Start-up's steps, which the whole store runs in its order.
  friend class Model;

  // What start-up did with a list file that exists.
  enum class ListRead {
    // Read, or absent: a save replaces it.
    read,
    // Reading it failed.
    failed,
    // Start-up stopped before reading it.
    skipped,
  };

  // Makes the data folder and removes what a write killed half-way left of the files
  // the store rewrites. Throws FileError.
  void makeDataFolder();
  // Runs the parts' start-up readers.
  void runStartupReaders();
  // Until each list is read, a later save moves the file aside instead of replacing it.
  void markListsUnread();
  // Reads the app list when it exists; a failure is remembered for the set-aside note
  // and thrown.
  void readLocalApps();
  // Reads the profile list when it exists; same contract. Without one, runs the
  // profile migrations and writes the list.
  void readProfiles();
  void setSystemIconAppearance(IconAppearance value);
  // When the program quits: writes the app list when a save is waiting or the last
  // one failed, and stops every waiting save. Errors are dropped.
  void flushLocalSaves();

  ModelServices services_;
  Whole whole_;

  // A delayed save of one app that has not been written yet.
  struct PendingSave {
    // A child of the store, stopped and released when the save ends.
    QTimer* timer = nullptr;
    // The record before the first edit the save waits for, to restore an edit that
    // can never be written.
    LocalApp before;
  };

  void restoreUnwritableEdits();
  void writeListFile(const std::string& name, const std::string& text, ListRead& state, const std::string& what);
  void readProfileList();

  Product product_ = Product::chat;
  std::optional<QUuid> selectedProfile_;
  std::vector<LocalApp> localApps_;
  std::vector<LiveProfile> profiles_;
  IconAppearance editingAppearance_ = IconAppearance::light;
  IconAppearance systemIconAppearance_ = IconAppearance::light;
  std::map<QUuid, std::string> localErrors_;
  std::map<QUuid, PendingSave> pendingLocal_;
  std::string note_;
  bool sample_ = false;
  double example_ = 47;
  std::string dir_;
  std::vector<std::function<void()>> beforeSave_;
  std::vector<std::string> writtenFiles_{"local-apps.json", "live-icons.json"};
  std::vector<std::function<void()>> startupReaders_;
  std::vector<std::function<void(LocalApp&)>> appMigrations_;
  std::vector<std::function<void()>> profileMigrations_;

  // A list file that exists but was not read is moved aside before it is first
  // written, so that a save never replaces content the store does not hold.
  ListRead localAppsRead_ = ListRead::read;
  ListRead profilesRead_ = ListRead::read;
  // Where the last such file went, for the add operations to show after their own
  // status changes.
  std::string setAsideNotice_;
  // The last write of the app list failed; the termination flush tries again.
  bool lastLocalSaveFailed_ = false;
  // The size of the last app list written, to encode the next one without growing.
  std::size_t localAppsBytes_ = 0;
};

}  // namespace kd
