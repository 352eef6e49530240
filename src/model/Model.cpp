#include "model/Model.h"

#include "dock/CustomTiles.h"
#include "json/FileError.h"
#include "json/FileIO.h"
#include "library/store/ContributionRewards.h"
#include "live/ai/AssistantTile.h"
#include "live/ai/ProductInstallation.h"
#include "live/ai/store/AiStore.h"
#include "live/badges/store/BadgeStore.h"
#include "live/browsers/ChromeLiveIcon.h"
#include "live/browsers/SafariTiles.h"
#include "live/browsers/store/BrowsersStore.h"
#include "live/finder/FinderTiles.h"
#include "live/finder/store/FinderStore.h"
#include "live/mail/MailActivityTiles.h"
#include "live/mail/store/MailStore.h"
#include "live/messages/MessagesTiles.h"
#include "live/messages/store/MessagesStore.h"
#include "live/music/PlayerOptionsEditor.h"
#include "live/music/store/MusicStore.h"
#include "looks/store/LookTargets.h"
#include "looks/store/LooksStore.h"
#include "model/core/ModelPresenters.h"
#include "platform/PreferenceDomain.h"
#include "platform/System.h"
#include "platform/UserDefaults.h"
#include "settings/store/AppIconRecording.h"
#include "shaders/FavoriteShaders.h"
#include "shaders/ReadAppearanceFile.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <ranges>
#include <system_error>

namespace kd {
namespace {

// How long start-up waits for the desktop's answer; a desktop that answers later is
// followed as any change.
constexpr auto kAppearanceWait = std::chrono::milliseconds(500);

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
    : StoreCore(services, parent),
      customTiles_(services.presenters.makeCustomTiles()),
      mailActivityTiles_(services.presenters.makeMailActivityTiles()),
      safariTiles_(services.presenters.makeSafariTiles()),
      messagesTiles_(services.presenters.makeMessagesTiles()),
      finderTiles_(services.presenters.makeFinderTiles()),
      finder_(std::make_unique<FinderStore>(*this, *finderTiles_)),
      mail_(std::make_unique<MailStore>(*this, *mailActivityTiles_)),
      badges_(std::make_unique<BadgeStore>(*this, [this] { syncBadgeActivity(); })),
      messages_(std::make_unique<MessagesStore>(*this, *messagesTiles_)),
      music_(std::make_unique<MusicStore>(*this)),
      browsers_(std::make_unique<BrowsersStore>(*this)),
      looks_(std::make_unique<LooksStore>(*this)),
      ai_(std::make_unique<AiStore>(*this)) {
  setSystemIconAppearance(iconAppearanceNow());
  connect(this, &StoreCore::listSaved, this, [this] { recordAppIconProgress(true); });
  connect(&services_.defaults, &UserDefaults::unreadableFileSetAside, this, &Model::notePreferencesFile);
  notePreferencesFile();
  try {
    if (start()) {
      settleSystemAppearance();
      seedLibraryContributionRewards();
      recordAppIconProgress(false);
      looks_->readLookBatch();
      reconcileLiveTargets();
      for (const LiveProfile& profile : profiles()) startTile(profile);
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
  makeDataFolder();
  // The single-instance lock leaves no other writer: a temporary file here is what a
  // write killed half-way left.
  removeStaleTemporaries(dir(), kWrittenFiles);
  dropRetiredFavourite(services_.defaults);
  finder_->read();
  looks_->readSavedLooks();

  markListsUnread();
  readLocalApps();
  readProfiles();
  return true;
}

void Model::notePreferencesFile() {
  const auto& file = services_.defaults.unreadableFile();
  if (!file) return;
  setNote(file->setAside
              ? "The preferences that couldn’t be read were kept as " + file->path + "."
              : "The preferences in " + file->path +
                    " couldn’t be read; Kaleidrop uses its defaults and sets that file aside at the first change.");
}

void Model::readProfiles() {
  if (profileListUnread()) {
    readProfileList();
    return;
  }
  migrateProfiles();
  saveProfiles();
}

// The older profile file held several profiles per product; one stock profile per
// product is kept, with the stock style that older versions stored apart.
void Model::migrateProfiles() {
  const std::string older = dir() + "/profiles.json";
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
        picked.style = decodeJsonText<Style>(readFileBytes(dir() + "/" + *file));
      } catch (const std::exception&) {
        // The profile keeps its own style.
      }
    }
    editableProfiles().push_back(std::move(picked));
  }
}

void Model::settleSystemAppearance() {
  services_.system.appearance.waitForReading(kAppearanceWait);
  setSystemIconAppearance(iconAppearanceNow());
}

void Model::selectFirst() {
  if (!profiles().empty()) {
    selectProfile(profiles().front());
  } else if (!localApps().empty()) {
    selectLocal(localApps().front());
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
  music_->flush();
  flushLocalSaves();
}

IconAppearance Model::iconAppearanceNow() const { return iconAppearance(services_.system.appearance.current()); }

AssistantTile* Model::selectedTile() const { return ai_->selectedTile(); }

const std::vector<FinderCharacter>& Model::finderCharacters() const { return finder_->characters(); }

void Model::setFinder(const std::optional<FinderFace>& face, const QUuid& app) { finder_->setFinder(face, app); }

void Model::addFinder() { finder_->addFinder(); }

void Model::syncBadgeActivity() { mail_->syncBadgeActivity(); }

void Model::addMail() { mail_->addMail(); }

void Model::setMail(const std::optional<MailOptions>& options, const QUuid& id) { mail_->setMail(options, id); }

BadgeOptions Model::selectedBadgeOptions() const { return badges_->selectedBadgeOptions(); }

void Model::setBadgeOptions(const BadgeOptions& options) { badges_->setBadgeOptions(options); }

void Model::setMessages(const std::optional<MessagesOptions>& options, const QUuid& app) {
  messages_->setMessages(options, app);
}

void Model::addMessages() { messages_->addMessages(); }

PlayerOptionsEditor& Model::playerEditor(const LocalApp& app) { return music_->playerEditor(app); }

void Model::addPlayer(MusicPlayer player) { music_->addPlayer(player); }

ChromeLiveIcon* Model::chromeLive() const { return browsers_->chromeLive(); }

void Model::syncChromeLiveIcon(bool requestAccess) { browsers_->syncChromeLiveIcon(requestAccess); }

void Model::addChromeLiveIcon() { browsers_->addChromeLiveIcon(); }

void Model::setChromeSpin(bool spin, const LocalApp& app) { browsers_->setChromeSpin(spin, app); }

void Model::addSafari() { browsers_->addSafari(); }

void Model::setSafari(const std::optional<SafariCompass>& compass, const QUuid& app) {
  browsers_->setSafari(compass, app);
}

const std::vector<SavedLook>& Model::savedLooks() const { return looks_->savedLooks(); }

const std::optional<LookBatch>& Model::lastLookBatch() const { return looks_->lastLookBatch(); }

bool Model::lookBatchBusy() const { return looks_->lookBatchBusy(); }

std::vector<SavedLook> Model::readLooks() const { return looks_->readLooks(); }

std::string Model::lookBatchURL() const { return looks_->lookBatchURL(); }

void Model::saveLook(const SavedLook& look) {
  looks_->saveLook(look);
  recordAppIconProgress(true);
}

void Model::recordBatch(const LookBatch& batch) { looks_->recordBatch(batch); }

void Model::runLookBatch(const QUuid& id, bool undo) { looks_->runLookBatch(id, undo); }

std::vector<QUrl> Model::lookTargets() const {
  std::vector<QUrl> candidates;
  std::vector<QUrl> excluded;
  for (const LocalApp& app : localApps()) {
    candidates.push_back(app.url);
    // The Messages live icon has its own editor.
    if (app.messages) excluded.push_back(app.url);
  }
  if (const auto dock = platform::readPreferenceDomain(system().places, platform::kDockBundleIdentifier)) {
    std::ranges::copy(dockApplications(*dock), std::back_inserter(candidates));
  }
  for (const platform::RunningApplication& app : system().desktop.runningApplications.applications()) {
    if (app.activationPolicy == platform::ActivationPolicy::regular && !app.terminated && !app.bundlePath.empty()) {
      candidates.push_back(QUrl::fromLocalFile(QString::fromStdString(app.bundlePath)));
    }
  }
  if (!services().ownBundlePath.empty())
    excluded.push_back(QUrl::fromLocalFile(QString::fromStdString(services().ownBundlePath)));
  for (const LiveProfile& profile : profiles()) {
    excluded.push_back(profileApp(profile, system().installedApps, system().places));
  }
  return kd::lookTargets(candidates, excluded);
}

void Model::seedLibraryContributionRewards() { kd::seedLibraryContributionRewards(services_); }

const std::map<QUuid, Reading>& Model::nativeRows() const { return ai_->nativeRows(); }

const std::map<QUuid, std::string>& Model::nativeStatus() const { return ai_->nativeStatus(); }

const std::set<QUuid>& Model::needsNativeSignIn() const { return ai_->needsNativeSignIn(); }

bool Model::creating() const { return ai_->creating(); }

std::optional<Reading> Model::reading() const { return ai_->reading(); }

void Model::refresh() { ai_->refresh(); }

std::optional<LiveProfile> Model::profile() const { return ai_->profile(); }

void Model::reconcileLiveTargets() { ai_->reconcileLiveTargets(); }

void Model::startTile(const LiveProfile& profile) { ai_->startTile(profile); }

void Model::selectProfile(const LiveProfile& profile) { ai_->selectProfile(profile); }

void Model::newProfile() { ai_->newProfile(); }

void Model::addLive(Product product) { ai_->addLive(product); }

void Model::removeLive(const LiveProfile& profile) { ai_->removeLive(profile); }

void Model::addClaudeProfile(const LocalApp& app, std::optional<ClaudeProfileTarget> target) {
  ai_->addClaudeProfile(app, std::move(target));
}

void Model::connectClaudeProfile(const LocalApp& app) { ai_->connectClaudeProfile(app); }

void Model::connectUsage(const LiveProfile& profile) { ai_->connectUsage(profile); }

void Model::openAccount(const LiveProfile& profile) { ai_->openAccount(profile); }

void Model::disconnectUsage(const LiveProfile& profile) { ai_->disconnectUsage(profile); }

void Model::recordAppIconProgress(bool announce) { kd::recordAppIconProgress(*this, looks_->savedLooks(), announce); }

}  // namespace kd
