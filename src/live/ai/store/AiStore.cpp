/*
 * Manages the AI live profiles: adds, resets, switches and removes them, and keeps a running tile
 * and the latest usage under each profile's id. The profile list, the selection and the saving
 * belong to the shared core; tiles and usage are held here. An edit changes the list, announces it
 * and saves; if the save fails, the old value is put back and the error reported, and tiles are
 * touched only after a successful save. Usage comes in through storeUsage or a completed page
 * connection, and both end in usageChanged.
 */
#include "live/ai/store/AiStore.h"

#include "json/FileIO.h"
#include "json/JsonFile.h"
#include "live/ai/live/AssistantTile.h"
#include "live/ai/live/ClaudeCopy.h"
#include "live/ai/live/ProductInstallation.h"
#include "live/ai/live/UsageDashboards.h"
#include "model/core/ModelPresenters.h"
#include "model/core/ReadAppearanceFile.h"
#include "model/core/StoreCore.h"
#include "platform/AppLauncher.h"
#include "platform/MainThread.h"
#include "platform/ResolvedPath.h"
#include "platform/desktop/System.h"
#include "records/StandardPath.h"

#include <QFileInfo>
#include <QPointer>

#include <set>

namespace kd {

namespace {

// The older files of one product's stock style, read while profiles are migrated.
std::optional<std::string> olderStyleFile(Product product) {
  // Cursor has no older style file, so its migrated profile keeps the style it was stored with.
  switch (product) {
    case Product::chat:
      return "chatgpt-tile-style.json";
    case Product::claude:
      return "stock-claude-style.json";
    case Product::cursor:
      break;
  }
  return std::nullopt;
}

}  // namespace

AiStore::AiStore(StoreCore& core) : core_(core) {
  core_.addWrittenFile("profiles.json");
  // The callback captures `this`, so the store must be alive whenever the core runs it.
  core_.addProfileMigration([this] { migrateProfiles(); });
}

// The older profile file held several profiles per product.
void AiStore::migrateProfiles() {
  const std::string older = core_.dir() + "/profiles.json";
  if (!QFileInfo::exists(QString::fromStdString(older))) return;
  const std::vector<LiveProfile> read = readAppearanceFile<std::vector<LiveProfile>>(older);
  const platform::System& system = core_.system();
  // Takes at most one profile per product, in the order of the product table and not that of the
  // older file.
  for (const Product product : allCases<Product>()) {
    const auto ofProduct = [&](const LiveProfile& p) { return p.product == product; };
    const auto first = std::ranges::find_if(read, ofProduct);
    if (first == read.end()) continue;
    // A profile named exactly like the product is preferred to the first one: of "Work" and then
    // "Claude", both for Claude, the second is taken.
    const auto named =
        std::ranges::find_if(read, [&](const LiveProfile& p) { return ofProduct(p) && p.name == rawValue(product); });
    LiveProfile picked = named != read.end() ? *named : *first;
    // Replaced only now, because the choice above compares the stored names.
    picked.name = displayName(product, system.installedApps, system.places);
    if (const auto file = olderStyleFile(product)) {
      try {
        picked.style = decodeJsonText<Style>(readFileBytes(core_.dir() + "/" + *file));
      } catch (const std::exception&) {
        // The profile keeps its own style.
      }
    }
    // Appended to whatever the list already holds; this method neither saves nor announces it.
    core_.editableProfiles().push_back(std::move(picked));
  }
}

// Defined here, where AssistantTile.h is included, because deleting the tiles through unique_ptr
// needs the complete type.
AiStore::~AiStore() = default;

// Answers a copy, which stays valid when the list changes later.
std::optional<LiveProfile> AiStore::liveProfile(const QUuid& id) const {
  const auto found = std::ranges::find(core_.profiles(), id, &LiveProfile::id);
  if (found == core_.profiles().end()) return std::nullopt;
  return *found;
}

std::optional<Reading> AiStore::usageReading(const QUuid& id) const {
  const auto found = nativeRows_.find(id);
  if (found == nativeRows_.end()) return std::nullopt;
  return found->second;
}

bool AiStore::needsSignIn(const QUuid& id) const { return needsNativeSignIn_.contains(id); }

// The pointer is borrowed: stopping the tile, or starting another under the same id, destroys what
// it points to.
const AssistantTile* AiStore::runningTile(const QUuid& id) const {
  const auto found = aiTiles_.find(id);
  return found == aiTiles_.end() ? nullptr : found->second.get();
}

// An absent reading erases the stored figures, whereas an absent status keeps the earlier text. A
// call with no reading, true and no status thus drops the figures, asks for sign-in and leaves the
// status alone.
void AiStore::storeUsage(const QUuid& id, std::optional<Reading> reading, std::optional<bool> needsSignIn,
                         std::optional<std::string> status) {
  KD_ASSERT_MAIN_THREAD();
  if (reading) {
    nativeRows_[id] = std::move(*reading);
  } else {
    nativeRows_.erase(id);
  }
  // The optional has three cases: nullopt equals neither true nor false, so the mark stays as it
  // was.
  if (needsSignIn == true) needsNativeSignIn_.insert(id);
  if (needsSignIn == false) needsNativeSignIn_.erase(id);
  if (status) nativeStatus_[id] = std::move(*status);
  emit usageChanged();
}

// The assignment destroys a tile already held under this id without calling disable() on it, which
// is why startFresh calls stopTile first.
void AiStore::startNewTile(const LiveProfile& live) {
  aiTiles_[live.id] = core_.services().presenters.makeAssistantTile(live, *this);
}

void AiStore::stopTile(const QUuid& id) {
  const auto tile = aiTiles_.find(id);
  if (tile == aiTiles_.end()) return;
  // Taken out of the map before disable() runs, so a call back into the store meanwhile no longer
  // finds this tile. It is destroyed when the method returns.
  const std::unique_ptr<AssistantTile> removed = std::move(tile->second);
  aiTiles_.erase(tile);
  removed->disable();
}

// Null without a selection, and also when the selected profile has no running tile, as after
// switching to the original icon.
AssistantTile* AiStore::selectedTile() const {
  if (!core_.selectedProfile()) return nullptr;
  const auto found = aiTiles_.find(*core_.selectedProfile());
  return found == aiTiles_.end() ? nullptr : found->second.get();
}

std::optional<Reading> AiStore::reading() const {
  if (!core_.selectedProfile()) return std::nullopt;
  const auto found = nativeRows_.find(*core_.selectedProfile());
  if (found == nativeRows_.end()) return std::nullopt;
  return found->second;
}

void AiStore::refresh() {
  // A tile must not be stopped from within its own refreshUsage, as that would erase the entry the
  // loop stands on.
  for (const auto& [id, tile] : aiTiles_) tile->refreshUsage();
}

std::optional<LiveProfile> AiStore::profile() const {
  if (!core_.selectedProfile()) return std::nullopt;
  const auto found = std::ranges::find(core_.profiles(), *core_.selectedProfile(), &LiveProfile::id);
  if (found == core_.profiles().end()) return std::nullopt;
  return *found;
}

// Drops each local app record whose application is also the target of a live profile, comparing
// resolved paths on both sides.
void AiStore::reconcileLiveTargets() {
  const auto resolved = [](const QUrl& url) { return platform::resolvedPath(url.toLocalFile()); };
  std::set<QString> covered;
  for (const LiveProfile& each : core_.profiles()) {
    covered.insert(resolved(profileApp(each, core_.system().installedApps, core_.system().places)));
  }
  std::vector<LocalApp> kept;
  for (const LocalApp& app : core_.localApps()) {
    if (!covered.contains(resolved(app.url))) kept.push_back(app);
  }
  // The loop only filters, so an equal count means nothing was dropped and no save is needed.
  if (kept.size() == core_.localApps().size()) return;
  core_.setLocalApps(std::move(kept));
  try {
    core_.saveLocalApps();
  } catch (const std::exception& error) {
    // The shortened list stays in memory even when it could not be saved.
    core_.report(error);
  }
}

void AiStore::startTile(const LiveProfile& live) {
  // Both unset and a stored false go on to start the tile.
  if (live.showsOriginal == true) return;
  startNewTile(live);
}

// Also clears the note, so a text set before this call is lost.
void AiStore::selectProfile(const LiveProfile& live) {
  core_.setEditingAppearance(IconAppearance::light);
  core_.setSelectedProfile(live.id);
  core_.setProduct(live.product);
  core_.setSample(false);
  core_.setNote({});
}

void AiStore::newProfile() {
  core_.setSelectedProfile(std::nullopt);
  core_.setNote({});
  core_.setSample(false);
}

// Adds to the list first, because saveProfiles writes what the core holds. False means the profile
// was taken out again, and the callers then start no tile.
bool AiStore::appendProfile(const LiveProfile& added) {
  core_.editableProfiles().push_back(added);
  emit core_.profilesChanged();
  try {
    core_.saveProfiles();
  } catch (const std::exception& error) {
    // Removes the right entry only as long as nothing else was appended since the push above.
    core_.editableProfiles().pop_back();
    emit core_.profilesChanged();
    core_.report(error);
    return false;
  }
  return true;
}

void AiStore::addLive(Product product) {
  // A product has one stock profile, so asking again just selects it. Separate Claude copies do
  // not count here.
  const auto existing = std::ranges::find_if(
      core_.profiles(), [&](const LiveProfile& each) { return each.product == product && !each.claudeProfile; });
  if (existing != core_.profiles().end()) {
    selectProfile(*existing);
    return;
  }
  const platform::InstalledApps& apps = core_.system().installedApps;
  const platform::SystemPlaces& places = core_.system().places;
  const auto path = installedPath(product, apps, places);
  if (!path) {
    core_.setNote("Install " + std::string(rawValue(product)) + " first.");
    return;
  }
  // A local app record for the same installed path hands its style and badge options on to the new
  // profile.
  const auto record = std::ranges::find_if(
      core_.localApps(), [&](const LocalApp& app) { return standardPath(app.url) == QString::fromStdString(*path); });
  LiveProfile added{.id = QUuid::createUuid(), .product = product, .name = displayName(product, apps, places)};
  added.style = record != core_.localApps().end() ? record->style : Style::initial(product);
  // Set after the style is chosen, since that assignment replaces the whole style.
  added.style.hidesUsage = true;
  if (record != core_.localApps().end()) added.badgeOptions = record->badgeOptions;
  if (!appendProfile(added)) return;
  selectProfile(added);
  startNewTile(added);
  // Needs the new profile in the list already, and runs before syncLocalTiles so that the tiles
  // follow the shortened record list.
  reconcileLiveTargets();
  core_.syncLocalTiles();
  core_.showSetAsideNotice();
}

void AiStore::addClaudeProfile(const LocalApp& app, std::optional<ClaudeProfileTarget> target) {
  // Without a given target the installed copy is looked up; if there is none, nothing is added and
  // no note is set.
  if (!target) target = installedClaudeCopy(app.url, core_.system().installedApps);
  if (!target) return;
  // Matched by application path and not by id, so a profile made under another id is found too.
  const auto existing = std::ranges::find_if(core_.profiles(), [&](const LiveProfile& each) {
    return standardPath(profileApp(each, core_.system().installedApps, core_.system().places)) == standardPath(app.url);
  });
  if (existing != core_.profiles().end()) {
    selectProfile(*existing);
    return;
  }
  // The profile takes over the record's identity, so a selection of it stays put.
  LiveProfile added{.id = app.id, .product = Product::claude, .name = app.name()};
  added.badgeOptions = app.badgeOptions;
  added.style = app.style;
  // A copy starts with its usage shown, whatever the record's style said, whereas addLive starts
  // with it hidden.
  added.style.hidesUsage = false;
  added.claudeProfile = target;
  if (!appendProfile(added)) return;
  reconcileLiveTargets();
  core_.syncLocalTiles();
  selectProfile(added);
  startNewTile(added);
  core_.showSetAsideNotice();
}

void AiStore::removeLive(const LiveProfile& live) {
  // The whole list is copied so that a failed save can also restore the profile's position.
  const std::vector<LiveProfile> kept = core_.profiles();
  std::erase_if(core_.editableProfiles(), [&](const LiveProfile& each) { return each.id == live.id; });
  emit core_.profilesChanged();
  try {
    core_.saveProfiles();
  } catch (const std::exception& error) {
    core_.setProfiles(kept);
    core_.report(error);
    return;
  }
  // Reached only after the save, so a failed removal leaves the tile running.
  stopTile(live.id);
  // The erase answers how many entries went, so the signal is sent only if there were figures.
  if (nativeRows_.erase(live.id) > 0) emit usageChanged();
  // The chat product reads usage from its command-line tool and has no web connection.
  if (live.product != Product::chat) {
    QPointer<StoreCore> store(&core_);
    const QUuid id = live.id;
    const Product product = live.product;
    // Queued, so the disconnect runs from the event loop after this method has returned. The
    // lambda therefore holds copies of the id and product, not a reference to `live`.
    QMetaObject::invokeMethod(
        &core_,
        [store, id, product] {
          if (store) store->services().dashboards.disconnect(id, product, [] {});
        },
        Qt::QueuedConnection);
  }
  core_.syncLocalTiles();
  core_.setSelectedProfile(std::nullopt);
  core_.setNote({});
  core_.setSample(false);
}

// The id must belong to a listed profile, because the found entry is written to straight away.
bool AiStore::toggleOriginalIcon(const QUuid& id) {
  const auto found = std::ranges::find(core_.editableProfiles(), id, &LiveProfile::id);
  Q_ASSERT(found != core_.editableProfiles().end());
  const std::optional<bool> kept = found->showsOriginal;
  // Switches between true and unset and never writes false; a stored false counts as off and
  // becomes true.
  found->showsOriginal = kept == true ? std::nullopt : std::optional<bool>(true);
  emit core_.profilesChanged();
  try {
    core_.saveProfiles();
  } catch (const std::exception& error) {
    // Looked up again, because a change to the list during the signal or the save would make
    // `found` invalid.
    std::ranges::find(core_.editableProfiles(), id, &LiveProfile::id)->showsOriginal = kept;
    emit core_.profilesChanged();
    core_.report(error);
    return false;
  }
  const LiveProfile profile = *liveProfile(id);
  if (profile.showsOriginal == true) {
    stopTile(id);
  } else {
    startNewTile(profile);
  }
  return true;
}

// Resets style, badge options and the original-icon switch, while id, product, name and Claude
// copy stay. The id must belong to a listed profile.
bool AiStore::startFresh(const QUuid& id) {
  const auto found = std::ranges::find(core_.editableProfiles(), id, &LiveProfile::id);
  Q_ASSERT(found != core_.editableProfiles().end());
  const LiveProfile kept = *found;
  found->style = Style::initial(found->product);
  found->style.hidesUsage = true;
  found->badgeOptions.reset();
  found->showsOriginal.reset();
  emit core_.profilesChanged();
  try {
    core_.saveProfiles();
  } catch (const std::exception& error) {
    *std::ranges::find(core_.editableProfiles(), id, &LiveProfile::id) = kept;
    emit core_.profilesChanged();
    core_.report(error);
    return false;
  }
  // Does nothing if no tile was running. The new tile can start without a check, since the
  // original-icon switch was just cleared.
  stopTile(id);
  startNewTile(*liveProfile(id));
  return true;
}

void AiStore::connectClaudeProfile(const LocalApp& app) {
  const auto bundle = core_.system().installedApps.application(app.url.toLocalFile().toStdString());
  if (!bundle) {
    core_.setNote("This app is no longer available. Add its installed copy again.");
    return;
  }
  // Passing a target skips the lookup of an installed copy; its data folder stays unset.
  addClaudeProfile(app, ClaudeProfileTarget{.app = app.url, .bundleID = bundle->identifier});
  // addClaudeProfile returns no result and selects nothing when its save fails, so usage is
  // connected only if the selected profile really points at this application.
  if (const auto selected = profile();
      selected && standardPath(profileApp(*selected, core_.system().installedApps, core_.system().places)) ==
                      standardPath(app.url)) {
    connectUsage(*selected);
  }
}

void AiStore::connectUsage(const LiveProfile& live) {
  // Chat opens its application instead of a usage page session.
  if (live.product == Product::chat) {
    openAccount(live);
    return;
  }
  const QUrl app = profileApp(live, core_.system().installedApps, core_.system().places);
  QPointer<AiStore> store(this);
  const QUuid id = live.id;
  core_.services()
      .dashboards.session(id, live.product)
      .connect(live.name, app, [this, store, id](const Reading& reading) {
        // The profile may have gone, or the store with it, while the user signed in.
        if (!store || std::ranges::find(core_.profiles(), id, &LiveProfile::id) == core_.profiles().end()) return;
        nativeRows_[id] = reading;
        needsNativeSignIn_.erase(id);
        nativeStatus_[id] = "Connected";
        emit usageChanged();
        // A profile showing its original icon has no tile; its figures are then only stored.
        if (const auto tile = aiTiles_.find(id); tile != aiTiles_.end()) tile->second->refreshUsage();
      });
}

void AiStore::openAccount(const LiveProfile& live) {
  core_.services().launcher.open(
      profileApp(live, core_.system().installedApps, core_.system().places).toLocalFile().toStdString());
}

void AiStore::disconnectUsage(const LiveProfile& live) {
  QPointer<AiStore> store(this);
  const QUuid id = live.id;
  core_.services().dashboards.disconnect(id, live.product, [this, store, id] {
    // Checked before any member is touched, since the store may be gone by the time the callback
    // runs.
    if (!store) return;
    nativeRows_.erase(id);
    // The mark stays until a connection completes or storeUsage is given false.
    needsNativeSignIn_.insert(id);
    nativeStatus_[id] = "Connect usage to update this icon.";
    emit usageChanged();
  });
}

}  // namespace kd
