/*
 * Answers the editor window's questions from the store and passes its commands on to the store or
 * to the part of it that handles them. Paths and original icons come from the installed
 * applications, and drawn icons from the artwork code. The commands return nothing; the
 * constructor forwards the store's signals as noteChanged, selectionChanged and listsChanged,
 * which tell the window when to ask again. Apart from the product marks nothing is kept here, so
 * each answer reflects the store and the desktop at the time of the call.
 */
#include "app/ModelEditor.h"

#include "app/ModelSelection.h"
#include "artwork/compositor/StyleArtwork.h"
#include "dock/native/DockRendering.h"
#include "dock/native/InstalledAppBundle.h"
#include "finish/LocalAppArtwork.h"
#include "live/ai/live/ProductInstallation.h"
#include "live/ai/store/AiStore.h"
#include "live/ai/views/ThinkingPulseAccess.h"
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
#include "model/SuggestedLiveIcon.h"
#include "platform/desktop/ReadIconImage.h"
#include "platform/desktop/System.h"

namespace kd {

namespace {

// Sidebar thumbnails are 40 points; twice that keeps them sharp on dense screens.
constexpr int kThumbnailPixels = 80;

}  // namespace

ModelEditor::ModelEditor(Model& model, const Renderers& renderers, const DockRendering& rendering, QObject* parent)
    : EditorModel(parent), model_(model), renderers_(renderers), rendering_(rendering) {
  connect(&model_, &Model::noteChanged, this, &EditorModel::noteChanged);
  connect(&model_, &Model::selectedProfileChanged, this, &EditorModel::selectionChanged);
  // Changed apps, changed profiles and a changed system icon appearance share one signal, as does
  // the AI store's usage below, so a listener can't tell which of them it was and has to read the
  // lists again.
  for (const auto signal : {&Model::localAppsChanged, &Model::profilesChanged, &Model::systemIconAppearanceChanged}) {
    connect(&model_, signal, this, &EditorModel::listsChanged);
  }
  connect(&model_.ai(), &AiStore::usageChanged, this, &EditorModel::listsChanged);
}

std::string ModelEditor::note() const { return model_.note(); }

void ModelEditor::clearNote() { model_.clearNote(); }

std::vector<LocalApp> ModelEditor::localApps() const { return model_.displayedLocalApps(); }

std::vector<LiveProfile> ModelEditor::profiles() const { return model_.profiles(); }

// A profile without a row in the AI store gives nullopt, which keeps "no reading" apart from a
// reading of 0 percent.
std::optional<Reading> ModelEditor::reading(const QUuid& profile) const {
  const auto found = model_.ai().nativeRows().find(profile);
  if (found == model_.ai().nativeRows().end()) return std::nullopt;
  return found->second;
}

std::optional<QUuid> ModelEditor::selectedProfile() const { return model_.selectedProfile(); }

std::string ModelEditor::productName(Product product) const {
  return displayName(product, model_.system().installedApps, model_.system().places);
}

// The first call reads the marks of every product, whichever one was asked for, and later calls
// only look them up. A product that isn't installed, or whose file can't be read, gets no entry
// and so a null image from then on.
QImage ModelEditor::productMark(Product product) const {
  if (!marks_) {
    // Makes the map exist before the loop, so a pass that finds no marks still counts as done and
    // isn't repeated.
    marks_.emplace();
    for (const auto& each : enumCases(Product{})) {
      const auto path = installedPath(each.value, model_.system().installedApps, model_.system().places);
      if (!path) continue;
      const char* file = each.value == Product::chat ? "chatgptTemplate@2x.png" : "TrayIconTemplate@2x.png";
      QImage mark = platform::readIconImage(*path + "/Contents/Resources/" + file, 64);
      if (!mark.isNull()) (*marks_)[each.value] = std::move(mark);
    }
  }
  const auto found = marks_->find(product);
  return found == marks_->end() ? QImage() : found->second;
}

// An app set to show its original gets the installed icon at 80 pixels; otherwise the icon is made
// from the app's own settings with the renderers.
QImage ModelEditor::stillIcon(const LocalApp& app) const {
  if (app.showsOriginal == true)
    return model_.system().installedApps.icon(app.url.toLocalFile().toStdString(), kThumbnailPixels);
  return LocalAppArtwork(app, renderers_).icon();
}

// With the original shown, a product that isn't installed gives a null image. Otherwise the
// profile's style decides the picture, and the lambda supplies a product's base image from the
// installed applications.
QImage ModelEditor::profileIcon(const LiveProfile& profile) const {
  const platform::InstalledApps& apps = model_.system().installedApps;
  const platform::SystemPlaces& places = model_.system().places;
  if (profile.showsOriginal == true) {
    const auto path = installedPath(profile.product, apps, places);
    return path ? apps.icon(*path, kThumbnailPixels) : QImage();
  }
  return base(profile.style, profile.product, std::nullopt,
              [&](Product product) { return productBase(product, apps, places); });
}

// For a product installedPath already answers with nothing when it is absent. The other kinds
// yield a URL, which goes through the path lambda because a folder may stand there without being
// an application: a Messages.app holding only a text file gives nullopt.
std::optional<std::string> ModelEditor::liveChoicePath(const LiveChoice& choice) const {
  const platform::InstalledApps& apps = model_.system().installedApps;
  const platform::SystemPlaces& places = model_.system().places;
  // None for an application that is not there, so its row shows the placeholder.
  const auto path = [&apps](const std::optional<QUrl>& url) -> std::optional<std::string> {
    if (!url || !apps.application(url->toLocalFile().toStdString())) return std::nullopt;
    return url->toLocalFile().toStdString();
  };
  switch (choice.kind) {
    case LiveChoice::Kind::product:
      return installedPath(choice.product, apps, places);
    case LiveChoice::Kind::mail:
      return path(mailURL(places));
    case LiveChoice::Kind::safari:
      return path(SafariTiles::url(places));
    case LiveChoice::Kind::messages:
      return path(MessagesSignal::url(places));
    case LiveChoice::Kind::finder:
      return path(FinderTiles::url(places));
    case LiveChoice::Kind::chrome:
      return path(ChromeLiveIcon::installedURL(apps, places));
    case LiveChoice::Kind::player:
      return path(sourceAppURL(choice.player, apps, places));
  }
  // Each case above returns, so this is reached only by a kind that matches none of them.
  return std::nullopt;
}

QImage ModelEditor::applicationIcon(const std::string& path, int side) const {
  return model_.system().installedApps.icon(path, side);
}

std::optional<LiveSuggestionText> ModelEditor::suggestion(const LocalApp& app) const {
  const auto found = SuggestedLiveIcon::matching(app, model_.system());
  if (!found) return std::nullopt;
  // The texts are copied into strings of their own, so the result doesn't depend on the match that
  // supplied them.
  return LiveSuggestionText{.title = std::string(found->title()),
                            .detail = std::string(found->detail()),
                            .actionTitle = std::string(found->actionTitle())};
}

std::set<QUuid> ModelEditor::needsNativeSignIn() const { return model_.ai().needsNativeSignIn(); }

void ModelEditor::selectLocal(const LocalApp& app) { model_.selectLocal(app); }

void ModelEditor::selectProfile(const LiveProfile& profile) { model_.ai().selectProfile(profile); }

void ModelEditor::newProfile() { model_.ai().newProfile(); }

void ModelEditor::removeLocal(const LocalApp& app) { model_.removeLocal(app); }

void ModelEditor::removeLive(const LiveProfile& profile) { model_.ai().removeLive(profile); }

void ModelEditor::connectClaudeProfile(const LocalApp& app) { model_.ai().connectClaudeProfile(app); }

// Looks for the match afresh instead of relying on an earlier suggestion() call; if nothing
// matches by now, nothing happens.
void ModelEditor::enableSuggestion(const LocalApp& app) {
  if (const auto found = SuggestedLiveIcon::matching(app, model_.system())) found->enable(app, model_);
}

void ModelEditor::dismissLiveSuggestion(const LocalApp& app) { model_.dismissLiveSuggestion(app); }

// Gathers the facts in two steps. Trust, the restored state and the selected app are filled in
// whatever is selected; the rest needs the selection's path, and without one the function returns
// early with those fields at their defaults.
RenderingAccessFacts ModelEditor::renderingAccessFacts() const {
  const platform::DesktopServices& desktop = model_.system().desktop;
  RenderingAccessFacts facts{.restored = selectionRestored(model_),
                             .accessibilityGranted = desktop.trust.isTrusted(),
                             .app = model_.localApp(),
                             .missing = desktop.trust.missing()};
  const std::optional<std::string> path = selectionAppPath(model_);
  facts.hasApplication = path.has_value();
  if (!path) return facts;
  const std::string& own = model_.services().ownBundlePath;
  // An empty own path is ruled out first, so a program that doesn't know its bundle is not taken
  // for the selected app.
  facts.ownBundle = !own.empty() && InstalledAppBundle(own).matches(*path);
  const InstalledAppBundle bundle(*path);
  for (const platform::RunningApplication& running : desktop.runningApplications.applications()) {
    // Compares bundles instead of path strings, so a copy running from "Notes link.app" counts as
    // the Notes.app it links to. Processes without a bundle path are passed over, and one match is
    // enough.
    if (!running.bundlePath.empty() && bundle.matches(running.bundlePath)) {
      facts.running = true;
      break;
    }
  }
  facts.nativeTiles = rendering_.allowsNativeTiles(*path);
  return facts;
}

void ModelEditor::requestAccessibility() {
  const platform::DesktopServices& desktop = model_.system().desktop;
  ThinkingPulseAccess::request(desktop.trust, desktop.workspace);
}

void ModelEditor::openSystemURL(const std::string& url) { model_.system().desktop.workspace.openURL(url); }

void ModelEditor::pickLocalApp() { model_.pickLocalApp(); }

void ModelEditor::refresh() { model_.ai().refresh(); }

// Hands the choice to the store that owns its kind; only product and player carry a further value
// saying which one to add. A kind matching no case adds nothing.
void ModelEditor::addLiveChoice(const LiveChoice& choice) {
  switch (choice.kind) {
    case LiveChoice::Kind::product:
      model_.ai().addLive(choice.product);
      return;
    case LiveChoice::Kind::mail:
      model_.mail().addMail();
      return;
    case LiveChoice::Kind::safari:
      model_.browsers().addSafari();
      return;
    case LiveChoice::Kind::messages:
      model_.messages().addMessages();
      return;
    case LiveChoice::Kind::finder:
      model_.finder().addFinder();
      return;
    case LiveChoice::Kind::chrome:
      model_.browsers().addChromeLiveIcon();
      return;
    case LiveChoice::Kind::player:
      model_.music().addPlayer(choice.player);
      return;
  }
}

}  // namespace kd
