/*
 * Keeps the app and profile lists in memory, reads them at start-up and writes them back as whole
 * files. Start-up has a fixed order: the data folder is made first, since the list paths are built
 * from it, then the lists are marked unread, and only then read. An edit changes the list in
 * memory and is saved at once or after a pause; a save that fails is reported in the status line.
 * Each list's read state decides whether its first write replaces the file on disk or moves it
 * aside.
 */
#include "model/core/StoreCore.h"

#include "json/FileError.h"
#include "json/FileIO.h"
#include "json/JsonError.h"
#include "json/JsonFile.h"
#include "model/core/ReadAppearanceFile.h"
#include "platform/desktop/InstalledApps.h"
#include "platform/desktop/System.h"

#include <QTimer>

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace kd {
namespace {

// The error_code overload gives false when the path can't be examined, where the plain one would
// throw.
bool fileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// A desktop entry's file id is no name a user knows; its localised Name is. Bundles
// keep their folder's name, and a record that learnt its name is not read again.
void learnAppNames(std::vector<LocalApp>& apps, const platform::InstalledApps& installed) {
  for (LocalApp& app : apps) {
    if (!app.url.isLocalFile() || !app.url.path().endsWith(u".desktop") || !app.displayName.empty()) continue;
    // An application that isn't found leaves the name empty, so the next pass over the list looks
    // it up again.
    if (const auto found = installed.application(app.url.toLocalFile().toStdString())) {
      app.displayName = found->displayName;
    }
  }
}

}  // namespace

StoreCore::StoreCore(ModelServices services, Whole whole) : services_(std::move(services)), whole_(std::move(whole)) {}

StoreCore::~StoreCore() = default;

// The signal goes out only when the value differs, so a listener that hands the same value back
// doesn't start a loop. The setters below with the same test work alike.
void StoreCore::setExample(double value) {
  if (value == example_) return;
  example_ = value;
  emit exampleChanged();
}

void StoreCore::setNote(std::string value) {
  if (value == note_) return;
  note_ = std::move(value);
  emit noteChanged();
}

void StoreCore::report(const std::exception& error) { setNote(error.what()); }

void StoreCore::setSample(bool value) {
  if (value == sample_) return;
  sample_ = value;
  emit sampleChanged();
}

void StoreCore::setProduct(Product value) {
  if (value == product_) return;
  product_ = value;
  emit productChanged();
}

void StoreCore::setSelectedProfile(std::optional<QUuid> value) {
  if (value == selectedProfile_) return;
  selectedProfile_ = value;
  emit selectedProfileChanged();
}

void StoreCore::setEditingAppearance(IconAppearance value) {
  if (value == editingAppearance_) return;
  editingAppearance_ = value;
  emit editingAppearanceChanged();
}

void StoreCore::setSystemIconAppearance(IconAppearance value) {
  if (value == systemIconAppearance_) return;
  systemIconAppearance_ = value;
  emit systemIconAppearanceChanged();
}

// Signals without comparing, unlike the setters above. It doesn't save; changeLocalApps also uses
// it to put the old list back.
void StoreCore::setLocalApps(std::vector<LocalApp> apps) {
  learnAppNames(apps, services_.system.installedApps);
  localApps_ = std::move(apps);
  emit localAppsChanged();
}

void StoreCore::setProfiles(std::vector<LiveProfile> profiles) {
  profiles_ = std::move(profiles);
  emit profilesChanged();
}

// The exchange empties the notice, so it is shown once.
void StoreCore::showSetAsideNotice() {
  if (!setAsideNotice_.empty()) setNote(std::exchange(setAsideNotice_, {}));
}

std::optional<std::size_t> StoreCore::localIndex(const QUuid& id) const {
  const auto found = std::ranges::find(localApps_, id, &LocalApp::id);
  if (found == localApps_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - localApps_.begin());
}

// Empty also when the selection is a live profile, whose id isn't found in the app list.
std::optional<LocalApp> StoreCore::localApp() const {
  if (!selectedProfile_) return std::nullopt;
  const auto index = localIndex(*selectedProfile_);
  if (!index) return std::nullopt;
  return localApps_[*index].resolved(editingAppearance_);
}

std::vector<LocalApp> StoreCore::displayedLocalApps() const {
  std::vector<LocalApp> apps;
  apps.reserve(localApps_.size());
  for (const LocalApp& app : localApps_) apps.push_back(app.resolved(systemIconAppearance_));
  return apps;
}

std::vector<LocalApp> StoreCore::appliedLocalApps() const {
  std::vector<LocalApp> applied = displayedLocalApps();
  std::erase_if(applied, [](const LocalApp& app) { return app.showsOriginal == true; });
  return applied;
}

// ---- Start-up

void StoreCore::makeDataFolder() {
  // Parts must have registered their written files by now: a name added later isn't among those
  // handed to the clean-up below.
  dir_ = services_.dataFolder;
  std::error_code error;
  std::filesystem::create_directories(dir_, error);
  if (error) throw FileError(dir_, error.value(), true);
  // The single-instance lock leaves no other writer: a temporary file here is what a
  // write killed half-way left.
  const std::vector<std::string_view> names(writtenFiles_.begin(), writtenFiles_.end());
  removeStaleTemporaries(dir_, names);
}

void StoreCore::runStartupReaders() {
  for (const auto& read : startupReaders_) read();
}

// Must run before the readers: both states start as `read`, and with that readLocalApps returns at
// once. An absent file counts as read because a save has nothing to lose there.
void StoreCore::markListsUnread() {
  localAppsRead_ = fileExists(dir_ + "/local-apps.json") ? ListRead::skipped : ListRead::read;
  profilesRead_ = fileExists(liveIconsURL()) ? ListRead::skipped : ListRead::read;
}

void StoreCore::readLocalApps() {
  if (localAppsRead_ == ListRead::read) return;
  // Set before the attempt, so that an exception from the read or a migration leaves the state at
  // `failed`. The records are migrated in a local vector, and localApps_ changes only when all of
  // them succeeded.
  localAppsRead_ = ListRead::failed;
  std::vector<LocalApp> apps = readAppearanceFile<std::vector<LocalApp>>(dir_ + "/local-apps.json");
  for (LocalApp& app : apps) {
    for (const auto& migrate : appMigrations_) migrate(app);
  }
  learnAppNames(apps, services_.system.installedApps);
  localApps_ = std::move(apps);
  localAppsRead_ = ListRead::read;
}

void StoreCore::readProfiles() {
  // After markListsUnread, `read` means that there was no file. A second call after a successful
  // read would also get past this test, run the migrations and write the list again.
  if (profilesRead_ != ListRead::read) {
    readProfileList();
    return;
  }
  for (const auto& migrate : profileMigrations_) migrate();
  saveProfiles();
}

void StoreCore::readProfileList() {
  if (profilesRead_ == ListRead::read) return;
  profilesRead_ = ListRead::failed;
  profiles_ = readAppearanceFile<std::vector<LiveProfile>>(liveIconsURL());
  profilesRead_ = ListRead::read;
}

// ---- Saving the lists

void StoreCore::addBeforeSaveHook(std::function<void()> hook) { beforeSave_.push_back(std::move(hook)); }

void StoreCore::addWrittenFile(std::string name) { writtenFiles_.push_back(std::move(name)); }

void StoreCore::addStartupReader(std::function<void()> read) { startupReaders_.push_back(std::move(read)); }

void StoreCore::addAppMigration(std::function<void(LocalApp&)> migrate) {
  appMigrations_.push_back(std::move(migrate));
}

void StoreCore::addProfileMigration(std::function<void()> migrate) { profileMigrations_.push_back(std::move(migrate)); }

// A hook's failure is only reported, and the remaining hooks still run. A failure to encode or
// write the list is remembered for flushLocalSaves and thrown on.
void StoreCore::saveLocalApps() {
  for (const auto& hook : beforeSave_) {
    try {
      hook();
    } catch (const std::exception& error) {
      report(error);
    }
  }
  try {
    // Encoding comes before writeListFile, so a value that can't be encoded throws while the file
    // on disk is still untouched and in its place.
    const std::string text = encodeJsonText(localApps_, localAppsBytes_);
    writeListFile("local-apps.json", text, localAppsRead_, "The app list");
    localAppsBytes_ = text.size();
  } catch (...) {
    lastLocalSaveFailed_ = true;
    throw;
  }
  lastLocalSaveFailed_ = false;
  emit listSaved();
}

std::string StoreCore::liveIconsURL() const { return dir_ + "/live-icons.json"; }

void StoreCore::saveProfiles() {
  writeListFile("live-icons.json", encodeJsonText(profiles_), profilesRead_, "The live-icon list");
  emit listSaved();
}

// A failed move aside throws with `state` unchanged, so the next save tries the move again and the
// unread file is never overwritten. Once moved, `state` is `read` even if the write then fails,
// and later saves write directly.
void StoreCore::writeListFile(const std::string& name, const std::string& text, ListRead& state,
                              const std::string& what) {
  const std::string path = dir_ + "/" + name;
  if (state != ListRead::read) {
    const std::string aside = setFileAside(path);
    setAsideNotice_ = state == ListRead::failed ? what + " that couldn’t be read was kept as " + aside + "."
                                                : what + " was set aside unread as " + aside + ".";
    state = ListRead::read;
    setNote(setAsideNotice_);
  }
  writeFileAtomically(path, text);
}

// ---- Changes and delayed saves

bool StoreCore::changeLocalApps(const std::function<void(std::vector<LocalApp>&)>& change) {
  // A full copy, because `change` may add, remove or edit records and a failed save must undo all
  // of it.
  const std::vector<LocalApp> kept = localApps_;
  change(localApps_);
  emit localAppsChanged();
  try {
    saveLocalApps();
  } catch (const std::exception& error) {
    setLocalApps(kept);
    report(error);
    return false;
  }
  syncLocalTiles();
  return true;
}

bool StoreCore::saveWaitingEdits() {
  try {
    saveLocalApps();
    return true;
  } catch (const JsonError& error) {
    report(error);
    // A value that no file can hold (a number that is not finite) would make every
    // later save fail: the waiting edits that carry one go back.
    restoreUnwritableEdits();
    return false;
  } catch (const std::exception& error) {
    report(error);
    return false;
  }
}

void StoreCore::applyLocal(const QUuid& id) {
  if (!saveWaitingEdits()) {
    // saveWaitingEdits has just reported its failure, so note_ holds the message to keep for this
    // app.
    localErrors_[id] = note_;
    emit localErrorsChanged();
    return;
  }
  syncLocalTiles();
  if (localErrors_.erase(id)) emit localErrorsChanged();
}

// Encodes each waiting app alone to find those that can't be written. If A and B wait and only A
// holds an infinite number, A returns to its earlier record while B keeps its edit. Nothing is
// written here; that is left to a later save.
void StoreCore::restoreUnwritableEdits() {
  bool restored = false;
  for (const auto& [id, waiting] : pendingLocal_) {
    const auto index = localIndex(id);
    if (!index) continue;
    try {
      encodeJsonText(localApps_[*index]);
    } catch (const JsonError&) {
      localApps_[*index] = waiting.before;
      restored = true;
    }
  }
  if (!restored) return;
  emit localAppsChanged();
  syncLocalTiles();
}

void StoreCore::scheduleLocalSave(const QUuid& id, std::chrono::milliseconds nominal, const LocalApp& before,
                                  std::function<void()> save) {
  LocalApp snapshot = before;
  if (const auto waiting = pendingLocal_.find(id); waiting != pendingLocal_.end()) {
    // The edit that started the wait is still unwritten: its record is the one to
    // go back to.
    snapshot = waiting->second.before;
    // The snapshot is copied first, since cancelling erases the entry that holds it.
    cancelLocalSave(id);
  }
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  // A nominal 400 ms at a pauseScale of 0.01 waits 4 ms.
  timer->setInterval(
      std::chrono::milliseconds(std::llround(static_cast<double>(nominal.count()) * services_.pauseScale)));
  connect(timer, &QTimer::timeout, this, [this, id, timer, save = std::move(save)] {
    // The entry must outlive this call: when the save fails on an unwritable value,
    // restoreUnwritableEdits looks in pendingLocal_ for the record to go back to.
    save();
    const auto entry = pendingLocal_.find(id);
    // `save` may itself have scheduled a new save for this app; the entry then holds another timer
    // and must stay.
    if (entry != pendingLocal_.end() && entry->second.timer == timer) pendingLocal_.erase(entry);
    // This timer is still delivering its signal.
    timer->deleteLater();
  });
  pendingLocal_[id] = PendingSave{timer, std::move(snapshot)};
  timer->start();
}

// Drops the wait but not the edit, which stays in memory. The timer is released with deleteLater
// because the call can come from within its own timeout. `id` may refer to the map's own key, as
// in flushLocalSaves, so it must not be used after the erase.
void StoreCore::cancelLocalSave(const QUuid& id) {
  const auto entry = pendingLocal_.find(id);
  if (entry == pendingLocal_.end()) return;
  entry->second.timer->stop();
  entry->second.timer->deleteLater();
  pendingLocal_.erase(entry);
}

// One write of the whole list covers every waiting edit, so the waiting `save` functions are not
// run.
void StoreCore::flushLocalSaves() {
  if (pendingLocal_.empty() && !lastLocalSaveFailed_) return;
  try {
    saveLocalApps();
  } catch (const std::exception&) {
    // Nothing more can be done while the program quits.
  }
  // The waiting saves end with the process; none may write again.
  while (!pendingLocal_.empty()) cancelLocalSave(pendingLocal_.begin()->first);
}

void StoreCore::addLiveIcon(const QUrl& url, std::string_view name, const std::function<bool(const LocalApp&)>& isOn,
                            const std::function<void(const LocalApp&)>& switchOn) {
  if (!system().installedApps.application(url.toLocalFile().toStdString())) {
    setNote(std::string(name) + " isn’t on this computer, so its Live Icon can’t be added.");
    return;
  }
  try {
    addLocalApp(url, false);
  } catch (const std::exception& error) {
    report(error);
    return;
  }
  // addLocalApp leaves the application selected, so the selection gives its record. If a live
  // profile was selected instead, there is no app here and nothing is switched on.
  const auto app = localApp();
  if (!app || isOn(*app)) return;
  switchOn(*app);
}

}  // namespace kd
