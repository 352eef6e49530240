/*
 * Works out which live icon fits a plain app record and turns it on through the store responsible
 * for it. Matching goes from certain to vague: Claude copies, then installed AI products, the
 * fixed system apps and browsers, music players, and last a search for "claude" in the name or
 * identifier. The first hit wins, so the order decides the result. Enabling runs the matching
 * again before it changes the model.
 */
#include "model/SuggestedLiveIcon.h"

#include "dock/native/InstalledAppBundle.h"
#include "live/ai/live/ClaudeCopy.h"
#include "live/ai/live/ProductInstallation.h"
#include "live/ai/store/AiStore.h"
#include "live/browsers/store/BrowsersStore.h"
#include "live/browsers/tiles/ChromeLiveIcon.h"
#include "live/browsers/tiles/SafariTiles.h"
#include "live/finder/store/FinderStore.h"
#include "live/finder/tiles/FinderTiles.h"
#include "live/mail/store/MailStore.h"
#include "live/mail/tiles/MailURL.h"
#include "live/messages/signal/MessagesSignal.h"
#include "live/messages/store/MessagesStore.h"
#include "live/music/live/SourceAppURL.h"
#include "live/music/store/MusicStore.h"
#include "model/Model.h"
#include "records/StandardPath.h"

#include <QLocale>

namespace kd {
namespace {

// Whether the application at `url` is the record's: the same identifier and the same
// installed bundle.
bool matches(const std::optional<QUrl>& url, const LocalApp& app, const platform::InstalledApps& apps) {
  if (!url) return false;
  const std::string path = standardPath(*url).toStdString();
  const auto bundle = apps.application(path);
  // An empty identifier never matches; otherwise two bundles without one would count as the same
  // application.
  if (!bundle || bundle->identifier.empty() || bundle->identifier != app.bundleID) return false;
  // The identifier alone is not enough, since two bundles may share it: a second Mail.app in
  // Applications with com.apple.mail is not the system's Mail.
  return InstalledAppBundle(path).matches(app.url.toLocalFile().toStdString());
}

}  // namespace

std::optional<SuggestedLiveIcon> SuggestedLiveIcon::matching(const LocalApp& app, const platform::System& system) {
  // A record that is already live, or whose Finder face or Messages options are only paused, gets
  // no offer.
  if (app.isLiveIcon() || app.pausedFinderFace || app.pausedMessages) return std::nullopt;
  const platform::InstalledApps& apps = system.installedApps;
  const platform::SystemPlaces& places = system.places;
  // This has to come before the name search: a copy with the identifier
  // com.driftcove.claudeinstance.team contains "claude" and would otherwise end as claudeSetup.
  if (installedClaudeCopy(app.url, apps)) return SuggestedLiveIcon(Kind::claudeProfile);
  for (const Product product : allCases<Product>()) {
    const auto path = installedPath(product, apps, places);
    if (path && matches(QUrl::fromLocalFile(QString::fromStdString(*path)), app, apps)) return assistant(product);
  }
  const std::pair<std::optional<QUrl>, Kind> fixed[] = {
      {mailURL(places), Kind::mail},
      {SafariTiles::url(places), Kind::safari},
      {MessagesSignal::url(places), Kind::messages},
      {FinderTiles::url(places), Kind::finder},
      {ChromeLiveIcon::installedURL(apps, places), Kind::chrome},
  };
  for (const auto& [url, kind] : fixed) {
    if (matches(url, app, apps)) return SuggestedLiveIcon(kind);
  }
  for (const MusicPlayer each : allCases<MusicPlayer>()) {
    if (matches(sourceAppURL(each, apps, places), app, apps)) return player(each);
  }
  const QString name = QString::fromStdString(app.name());
  // The last resort is a guess by text, so it leads to a setup offer and not to a ready profile.
  // "Claude Work" with com.example.work passes by its name alone. Both sides of the name
  // comparison are lowered with the same locale; the identifier uses the locale-independent form.
  if (QLocale().toLower(name).contains(QLocale().toLower(QStringLiteral("claude"))) ||
      QString::fromStdString(app.bundleID).toLower().contains(QStringLiteral("claude"))) {
    return SuggestedLiveIcon(Kind::claudeSetup);
  }
  return std::nullopt;
}

std::string_view SuggestedLiveIcon::title() const {
  return kind_ == Kind::claudeSetup ? "Connect a Claude account for this app" : "Live Icon available";
}

std::string_view SuggestedLiveIcon::actionTitle() const {
  return kind_ == Kind::claudeSetup ? "Connect Claude Account…" : "Use Live Icon";
}

std::string_view SuggestedLiveIcon::detail() const {
  switch (kind_) {
    case Kind::assistant:
      return "Show AI usage and activity in your Dock.";
    case Kind::player:
      return "Show album art for the current track in your Dock.";
    case Kind::claudeProfile:
      return "Show usage and activity from this Claude account in your Dock.";
    case Kind::claudeSetup:
      return "If this is a separate Claude copy, connect its usage dashboard to this icon.";
    case Kind::mail:
      return "Bring the envelope to life as you write, receive, and check for mail.";
    case Kind::safari:
      return "Use a compass that follows page loads and downloads.";
    case Kind::messages:
      return "Show typing dots and a hop for new messages.";
    case Kind::finder:
      return "Give Finder a face that follows your pointer.";
    case Kind::chrome:
      // Leaves the switch for the return below, so that the function ends with a value on every
      // path.
      break;
  }
  return "Let Chrome’s icon spin while a page loads.";
}

void SuggestedLiveIcon::enable(const LocalApp& app, Model& model) const {
  // The card may be older than the record, so the app must still have some suggestion; which
  // operation runs is decided by this object's own kind.
  if (!matching(app, model.system())) return;
  // An old note goes only once the operation is certain to start, so a note seen afterwards comes
  // from that operation.
  model.clearNote();
  switch (kind_) {
    case Kind::assistant:
      // Needs a product, which assistant() fills in; the constructor that takes only a kind leaves
      // it empty.
      model.ai().addLive(*product_);
      return;
    case Kind::player:
      // Needs a player in the same way, filled in by player().
      model.music().addPlayer(*player_);
      return;
    case Kind::claudeProfile:
      model.ai().addClaudeProfile(app, std::nullopt);
      return;
    case Kind::claudeSetup:
      model.ai().connectClaudeProfile(app);
      return;
    case Kind::mail:
      model.mail().addMail();
      return;
    case Kind::safari:
      model.browsers().addSafari();
      return;
    case Kind::messages:
      model.messages().addMessages();
      return;
    case Kind::finder:
      model.finder().addFinder();
      return;
    case Kind::chrome:
      model.browsers().addChromeLiveIcon();
      return;
  }
}

}  // namespace kd
