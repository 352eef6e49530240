/*
 * Joins the feature stores over one shared core, passes the core's signals on as its own and runs
 * start-up from the constructor. Start-up reads the saved lists, settles the light or dark
 * appearance, brings the tiles up and selects a first item; an exception on the way is reported
 * and ends only those steps. Afterwards the system's appearance, wake and quit signals drive the
 * refreshes and the final flush. The looks functions near the end gather the applications a look
 * may go onto and record progress after a save.
 */
#include "model/Model.h"

#include "dock/CustomTiles.h"
#include "json/FileError.h"
#include "library/store/ContributionRewards.h"
#include "live/ai/live/AssistantTile.h"
#include "live/ai/live/ProductInstallation.h"
#include "live/ai/store/AiStore.h"
#include "live/badges/store/BadgeStore.h"
#include "live/browsers/store/BrowsersStore.h"
#include "live/browsers/tiles/ChromeLiveIcon.h"
#include "live/browsers/tiles/SafariTiles.h"
#include "live/finder/store/FinderStore.h"
#include "live/finder/tiles/FinderTiles.h"
#include "live/mail/store/MailStore.h"
#include "live/mail/tiles/MailActivityTiles.h"
#include "live/messages/store/MessagesStore.h"
#include "live/messages/tiles/MessagesTiles.h"
#include "live/music/live/PlayerOptionsEditor.h"
#include "live/music/store/MusicStore.h"
#include "looks/store/LookTargets.h"
#include "looks/store/LooksStore.h"
#include "model/core/ModelPresenters.h"
#include "platform/DockLayout.h"
#include "platform/PreferenceDomain.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/System.h"
#include "settings/store/AppIconRecording.h"
#include "shaders/FavoriteShaders.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ranges>

namespace kd {
namespace {

// How long start-up waits for the desktop's answer; a desktop that answers later is
// followed as any change.
constexpr auto kAppearanceWait = std::chrono::milliseconds(500);

// Anything but dark counts as light.
IconAppearance iconAppearance(platform::Appearance appearance) {
  return appearance == platform::Appearance::dark ? IconAppearance::dark : IconAppearance::light;
}

// Drops the retired shader from the picker's favourites; a list without it is left
// as it is.
void dropRetiredFavourite(UserDefaults& defaults) {
  // With nothing stored, get() would answer with the key's default; leaving here keeps that
  // default from being examined or written back.
  if (!defaults.contains(kFavoriteShaders.name)) return;
  const QString retired = QStringLiteral("Rubber Stamp");
  // The names are kept in one string parted by bars: "A|Rubber Stamp|B" becomes "A|B". Repeats go
  // too, and when nothing was removed nothing is written.
  QStringList names = QString::fromStdString(defaults.get(kFavoriteShaders)).split('|');
  if (names.removeAll(retired) == 0) return;
  defaults.set(kFavoriteShaders, names.join('|').toStdString());
}

}  // namespace

// The stores borrow the core and the tile presenters, so these have to be built before them and
// outlive them. The callbacks given to the core and to the badge store look up their members only
// when called, so they must not run until the stores they reach exist.
Model::Model(ModelServices services, QObject* parent)
    : QObject(parent),
      core_(services,
            {.syncLocalTiles = [this] { syncLocalTiles(); },
             .addLocalApp = [this](const QUrl& url, bool enablePlayback) { addLocalApp(url, enablePlayback); }}),
      customTiles_(services.presenters.makeCustomTiles()),
      mailActivityTiles_(services.presenters.makeMailActivityTiles()),
      safariTiles_(services.presenters.makeSafariTiles()),
      messagesTiles_(services.presenters.makeMessagesTiles()),
      finderTiles_(services.presenters.makeFinderTiles()),
      finder_(std::make_unique<FinderStore>(core_, *finderTiles_)),
      mail_(std::make_unique<MailStore>(core_, *mailActivityTiles_)),
      badges_(std::make_unique<BadgeStore>(core_, [this] { mail_->syncBadgeActivity(); })),
      messages_(std::make_unique<MessagesStore>(core_, *messagesTiles_)),
      music_(std::make_unique<MusicStore>(core_)),
      browsers_(std::make_unique<BrowsersStore>(core_, *safariTiles_)),
      looks_(std::make_unique<LooksStore>(core_)),
      ai_(std::make_unique<AiStore>(core_)) {
  // The core's changes are the store's.
  connect(&core_, &StoreCore::productChanged, this, &Model::productChanged);
  connect(&core_, &StoreCore::selectedProfileChanged, this, &Model::selectedProfileChanged);
  connect(&core_, &StoreCore::localAppsChanged, this, &Model::localAppsChanged);
  connect(&core_, &StoreCore::editingAppearanceChanged, this, &Model::editingAppearanceChanged);
  connect(&core_, &StoreCore::systemIconAppearanceChanged, this, &Model::systemIconAppearanceChanged);
  connect(&core_, &StoreCore::localErrorsChanged, this, &Model::localErrorsChanged);
  connect(&core_, &StoreCore::profilesChanged, this, &Model::profilesChanged);
  connect(&core_, &StoreCore::noteChanged, this, &Model::noteChanged);
  connect(&core_, &StoreCore::sampleChanged, this, &Model::sampleChanged);
  connect(&core_, &StoreCore::exampleChanged, this, &Model::exampleChanged);
  connect(&core_, &StoreCore::listSaved, this, &Model::listSaved);
  // A first reading, so that an appearance is set before start() runs; settleSystemAppearance()
  // replaces it after giving the desktop time to answer.
  core_.setSystemIconAppearance(iconAppearanceNow());
  // Connected after the forwarding above, so outside listeners hear of a saved list before
  // progress is recorded.
  connect(&core_, &StoreCore::listSaved, this, [this] { recordAppIconProgress(true); });
  connect(&core_.services_.defaults, &UserDefaults::unreadableFileSetAside, this, &Model::notePreferencesFile);
  // The signal reports only what happens from now on; this direct call picks up a file already
  // found unreadable.
  notePreferencesFile();
  try {
    // The order matters: the lists are read before the tiles and the selection that use them. A
    // throw at any step skips all the later ones, so the program may then run with nothing
    // selected.
    if (start()) {
      settleSystemAppearance();
      seedLibraryContributionRewards();
      // Start-up records progress with announce off; the calls that follow a save pass true.
      recordAppIconProgress(false);
      looks_->readLookBatch();
      ai_->reconcileLiveTargets();
      for (const LiveProfile& profile : profiles()) ai_->startTile(profile);
      syncLocalTiles();
      selectFirst();
    }
  } catch (const std::exception& error) {
    core_.report(error);
  }
  // Outside the try block, so that appearance changes are followed and pending saves are flushed
  // at quit even when start-up failed.
  installObservers();
}

Model::~Model() = default;

// The reading steps of start-up; false when there is nothing to start because a
// required step failed (it throws then).
bool Model::start() {
  core_.makeDataFolder();
  dropRetiredFavourite(core_.services_.defaults);
  core_.runStartupReaders();

  core_.markListsUnread();
  // If this throws, the profiles are not read either; the constructor catches the error and
  // reports it.
  core_.readLocalApps();
  core_.readProfiles();
  return true;
}

// Runs once at start-up and again when the file is set aside. With no unreadable file the present
// note is left alone; otherwise the wording depends on whether the file has been moved yet.
void Model::notePreferencesFile() {
  const auto& file = core_.services_.defaults.unreadableFile();
  if (!file) return;
  setNote(file->setAside
              ? "The preferences that couldn’t be read were kept as " + file->path + "."
              : "The preferences in " + file->path +
                    " couldn’t be read; Kaleidrop uses its defaults and sets that file aside at the first change.");
}

void Model::settleSystemAppearance() {
  // Blocks for at most half a second, then takes whatever reading there is.
  core_.services_.system.appearance.waitForReading(kAppearanceWait);
  core_.setSystemIconAppearance(iconAppearanceNow());
}

// Live profiles come before configured apps; with neither, the selection is not touched.
void Model::selectFirst() {
  if (!profiles().empty()) {
    ai_->selectProfile(profiles().front());
  } else if (!localApps().empty()) {
    selectLocal(localApps().front());
  }
}

void Model::installObservers() {
  // The appearance is taken up in a later pass of the event loop, once the change
  // has settled; a wake from sleep is taken up at once.
  connect(&core_.services_.system.appearance, &platform::SystemAppearance::changed, this,
          &Model::refreshSystemIconAppearance, Qt::QueuedConnection);
  connect(&core_.services_.system.wake, &platform::WakeNotifier::woke, this, &Model::refreshSystemIconAppearance);
  if (QCoreApplication* application = QCoreApplication::instance()) {
    connect(application, &QCoreApplication::aboutToQuit, this, &Model::flushForTermination);
  }
}

void Model::flushForTermination() {
  music_->flush();
  core_.flushLocalSaves();
}

IconAppearance Model::iconAppearanceNow() const { return iconAppearance(core_.services_.system.appearance.current()); }

// The look is saved first because progress is worked out from the saved looks, the new one
// included. If saving throws, nothing is recorded and the error goes to the caller.
void Model::saveLook(const SavedLook& look) {
  looks_->saveLook(look);
  recordAppIconProgress(true);
}

// Candidates come from the configured apps, the Dock's preferences, the followed dock layout and
// the running applications, in that order. One application can turn up several times: configured,
// docked and running, it is added three times. Exclusions are therefore gathered in a list of
// their own, so that they can apply whichever source named the application.
std::vector<QUrl> Model::lookTargets() const {
  std::vector<QUrl> candidates;
  std::vector<QUrl> excluded;
  for (const LocalApp& app : localApps()) {
    candidates.push_back(app.url);
    // The Messages live icon has its own editor.
    if (app.messages) excluded.push_back(app.url);
  }
  // Preferences that cannot be had simply add no candidates; the same goes for the dock layout
  // below.
  if (const auto dock = platform::readPreferenceDomain(system().places, platform::kDockBundleIdentifier)) {
    std::ranges::copy(dockApplications(*dock), std::back_inserter(candidates));
  }
  if (const auto followed = system().desktop.dockLayout.current()) {
    for (const platform::DockLayoutItem& item : followed->items) {
      if (!item.path.empty()) candidates.push_back(QUrl::fromLocalFile(QString::fromStdString(item.path)));
    }
  }
  // The program's own windows make it a running application too.
  const auto ownPid = static_cast<std::int32_t>(QCoreApplication::applicationPid());
  for (const platform::RunningApplication& app : system().desktop.runningApplications.applications()) {
    // Background helpers, applications that have ended and processes without a bundle path are
    // passed over.
    if (app.activationPolicy == platform::ActivationPolicy::regular && !app.terminated && !app.bundlePath.empty() &&
        app.pid != ownPid) {
      candidates.push_back(QUrl::fromLocalFile(QString::fromStdString(app.bundlePath)));
    }
  }
  // An empty path would become an empty URL in the list, hence the test.
  if (!core_.services().ownBundlePath.empty())
    excluded.push_back(QUrl::fromLocalFile(QString::fromStdString(core_.services().ownBundlePath)));
  // A live profile's application has its own editor, so it is excluded even when it is docked or
  // running.
  for (const LiveProfile& profile : profiles()) {
    excluded.push_back(profileApp(profile, system().installedApps, system().places));
  }
  // The namespace is spelled out because the member function of the same name hides the free one;
  // the two functions below do likewise.
  return kd::lookTargets(candidates, excluded);
}

void Model::seedLibraryContributionRewards() { kd::seedLibraryContributionRewards(core_.services_); }

void Model::recordAppIconProgress(bool announce) { kd::recordAppIconProgress(core_, looks_->savedLooks(), announce); }

}  // namespace kd
