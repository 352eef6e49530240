#include "model/Model.h"

#include "dock/CustomTiles.h"
#include "json/FileError.h"
#include "json/FileIO.h"
#include "live/ai/AssistantTile.h"
#include "live/ai/ProductInstallation.h"
#include "live/browsers/ChromeLiveIcon.h"
#include "live/browsers/SafariTiles.h"
#include "live/finder/FinderTiles.h"
#include "live/mail/MailActivityTiles.h"
#include "live/messages/MessagesTiles.h"
#include "live/music/PlayerOptionsEditor.h"
#include "model/ModelPresenters.h"
#include "platform/System.h"
#include "platform/UserDefaults.h"
#include "shaders/FavoriteShaders.h"
#include "shaders/ReadAppearanceFile.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <ranges>
#include <system_error>

namespace kd {
namespace {

bool fileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

IconAppearance iconAppearance(platform::Appearance appearance) {
  return appearance == platform::Appearance::dark ? IconAppearance::dark : IconAppearance::light;
}

// The files of the data folder that the store rewrites.
constexpr std::string_view kWrittenFiles[] = {"local-apps.json",        "live-icons.json", "profiles.json",
                                              "finder-characters.json", "looks.json",      "overlay-look-batch.json"};

// The older files of one product's stock style, read while profiles are migrated.
std::optional<std::string> olderStyleFile(Product product) {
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

// Drops the retired shader from the picker's favourites; a list without it is left
// as it is.
void dropRetiredFavourite(UserDefaults& defaults) {
  if (!defaults.contains(kFavoriteShaders.name)) return;
  const QString retired = QStringLiteral("Rubber Stamp");
  QStringList names = QString::fromStdString(defaults.get(kFavoriteShaders)).split('|');
  if (names.removeAll(retired) == 0) return;
  defaults.set(kFavoriteShaders, names.join('|').toStdString());
}

}  // namespace

Model::Model(ModelServices services, QObject* parent)
    : QObject(parent),
      services_(services),
      systemIconAppearance_(iconAppearance(services_.system.appearance.current())),
      customTiles_(services.presenters.makeCustomTiles()),
      mailActivityTiles_(services.presenters.makeMailActivityTiles()),
      safariTiles_(services.presenters.makeSafariTiles()),
      messagesTiles_(services.presenters.makeMessagesTiles()),
      finderTiles_(services.presenters.makeFinderTiles()) {
  try {
    if (start()) {
      seedLibraryContributionRewards();
      recordAppIconProgress(false);
      try {
        lastLookBatch_ = readAppearanceFile<LookBatch>(lookBatchURL());
      } catch (const std::exception&) {
        // No batch to undo: a missing or unreadable file only means none is kept.
      }
      reconcileLiveTargets();
      for (const LiveProfile& profile : profiles_) startTile(profile);
      syncLocalTiles();
      selectFirst();
    }
  } catch (const std::exception& error) {
    report(error);
  }
  installObservers();
}

Model::~Model() = default;

// The reading steps of start-up; false when there is nothing to start because a
// required step failed (it throws then).
bool Model::start() {
  dir_ = services_.dataFolder;
  std::error_code error;
  std::filesystem::create_directories(dir_, error);
  if (error) throw FileError(dir_, error.value(), true);
  // The single-instance lock leaves no other writer: a temporary file here is what a
  // write killed half-way left.
  removeStaleTemporaries(dir_, kWrittenFiles);

  dropRetiredFavourite(services_.defaults);

  try {
    finderCharacters_ = readFinderCharacters();
  } catch (const std::exception&) {
    finderCharacters_.clear();
  }
  try {
    savedLooks_ = readLooks();
  } catch (const std::exception&) {
    savedLooks_.clear();
  }

  const std::string appsFile = dir_ + "/local-apps.json";
  // Until each list is read, a later save moves the file aside instead of replacing it.
  localAppsSetAsidePending_ = fileExists(appsFile);
  profilesSetAsidePending_ = fileExists(liveIconsURL());
  if (localAppsSetAsidePending_) {
    std::vector<LocalApp> apps = readAppearanceFile<std::vector<LocalApp>>(appsFile);
    for (LocalApp& app : apps) app.migrateFinderFinish();
    localApps_ = std::move(apps);
    localAppsSetAsidePending_ = false;
  }
  readProfiles();
  return true;
}

void Model::readProfiles() {
  if (profilesSetAsidePending_) {
    profiles_ = readAppearanceFile<std::vector<LiveProfile>>(liveIconsURL());
    profilesSetAsidePending_ = false;
    return;
  }
  migrateProfiles();
  saveProfiles();
}

// The older profile file held several profiles per product; one stock profile per
// product is kept, with the stock style that older versions stored apart.
void Model::migrateProfiles() {
  const std::string older = dir_ + "/profiles.json";
  if (!fileExists(older)) return;
  const std::vector<LiveProfile> read = readAppearanceFile<std::vector<LiveProfile>>(older);
  for (const Product product : allCases<Product>()) {
    const auto ofProduct = [&](const LiveProfile& p) { return p.product == product; };
    const auto first = std::ranges::find_if(read, ofProduct);
    if (first == read.end()) continue;
    const auto named =
        std::ranges::find_if(read, [&](const LiveProfile& p) { return ofProduct(p) && p.name == rawValue(product); });
    LiveProfile picked = named != read.end() ? *named : *first;
    picked.name = displayName(product, services_.system.installedApps, services_.system.places);
    if (const auto file = olderStyleFile(product)) {
      try {
        picked.style = decodeJsonText<Style>(readFileBytes(dir_ + "/" + *file));
      } catch (const std::exception&) {
        // The profile keeps its own style.
      }
    }
    profiles_.push_back(std::move(picked));
  }
}

void Model::selectFirst() {
  if (!profiles_.empty()) {
    selectProfile(profiles_.front());
  } else if (!localApps_.empty()) {
    selectLocal(localApps_.front());
  }
}

void Model::installObservers() {
  // The appearance is taken up in a later pass of the event loop, once the change
  // has settled; a wake from sleep is taken up at once.
  connect(&services_.system.appearance, &platform::SystemAppearance::changed, this, &Model::refreshSystemIconAppearance,
          Qt::QueuedConnection);
  connect(&services_.system.wake, &platform::WakeNotifier::woke, this, &Model::refreshSystemIconAppearance);
  if (QCoreApplication* application = QCoreApplication::instance()) {
    connect(application, &QCoreApplication::aboutToQuit, this, &Model::flushForTermination);
  }
}

void Model::flushForTermination() {
  for (auto& [id, editor] : playerEditors_) editor->flush();
  if (pendingLocal_.empty() && !lastLocalSaveFailed_) return;
  try {
    saveLocalApps();
  } catch (const std::exception&) {
    // Nothing more can be done while the program quits.
  }
  // The waiting saves end with the process; none may write again.
  while (!pendingLocal_.empty()) cancelLocalSave(pendingLocal_.begin()->first);
}

IconAppearance Model::iconAppearanceNow() const { return iconAppearance(services_.system.appearance.current()); }

AssistantTile* Model::selectedTile() const {
  if (!selectedProfile_) return nullptr;
  const auto found = aiTiles_.find(*selectedProfile_);
  return found == aiTiles_.end() ? nullptr : found->second.get();
}

void Model::setExample(double value) {
  if (value == example_) return;
  example_ = value;
  emit exampleChanged();
}

void Model::setNote(std::string value) {
  if (value == note_) return;
  note_ = std::move(value);
  emit noteChanged();
}

void Model::setSample(bool value) {
  if (value == sample_) return;
  sample_ = value;
  emit sampleChanged();
}

void Model::setProduct(Product value) {
  if (value == product_) return;
  product_ = value;
  emit productChanged();
}

void Model::setSelectedProfile(std::optional<QUuid> value) {
  if (value == selectedProfile_) return;
  selectedProfile_ = value;
  emit selectedProfileChanged();
}

void Model::setEditingAppearance(IconAppearance value) {
  if (value == editingAppearance_) return;
  editingAppearance_ = value;
  emit editingAppearanceChanged();
}

void Model::setLocalApps(std::vector<LocalApp> apps) {
  localApps_ = std::move(apps);
  emit localAppsChanged();
}

void Model::setProfiles(std::vector<LiveProfile> profiles) {
  profiles_ = std::move(profiles);
  emit profilesChanged();
}

void Model::report(const std::exception& error) { setNote(error.what()); }

std::optional<std::size_t> Model::localIndex(const QUuid& id) const {
  const auto found = std::ranges::find(localApps_, id, &LocalApp::id);
  if (found == localApps_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - localApps_.begin());
}

void Model::scheduleLocalSave(const QUuid& id, std::chrono::milliseconds nominal, const LocalApp& before,
                              std::function<void()> save) {
  LocalApp snapshot = before;
  if (const auto waiting = pendingLocal_.find(id); waiting != pendingLocal_.end()) {
    // The edit that started the wait is still unwritten: its record is the one to
    // go back to.
    snapshot = waiting->second.before;
    cancelLocalSave(id);
  }
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setInterval(
      std::chrono::milliseconds(std::llround(static_cast<double>(nominal.count()) * services_.pauseScale)));
  connect(timer, &QTimer::timeout, this, [this, id, timer, save = std::move(save)] {
    save();
    const auto entry = pendingLocal_.find(id);
    if (entry != pendingLocal_.end() && entry->second.timer == timer) pendingLocal_.erase(entry);
    // This timer is still delivering its signal.
    timer->deleteLater();
  });
  pendingLocal_[id] = PendingSave{timer, std::move(snapshot)};
  timer->start();
}

void Model::cancelLocalSave(const QUuid& id) {
  const auto entry = pendingLocal_.find(id);
  if (entry == pendingLocal_.end()) return;
  entry->second.timer->stop();
  entry->second.timer->deleteLater();
  pendingLocal_.erase(entry);
}

}  // namespace kd
