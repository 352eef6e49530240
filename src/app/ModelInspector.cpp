/*
 * Answers the editor's inspector column from the model and its per-feature stores, passes each
 * edit to the model or to the store concerned, and composes the preview pictures. Nothing read is
 * cached here, so panes must ask again after changed(), which gathers signals from the model, the
 * AI store and the browsers store. Several answers turn on the selection: a local app comes first,
 * and the live profile or current product stands in when there is none.
 */
#include "app/ModelInspector.h"

#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/StyleArtwork.h"
#include "finish/LocalAppArtwork.h"
#include "live/ai/live/AssistantApp.h"
#include "live/ai/live/ProductInstallation.h"
#include "live/ai/store/AiStore.h"
#include "live/badges/store/BadgeStore.h"
#include "live/browsers/store/BrowsersStore.h"
#include "live/finder/store/FinderStore.h"
#include "live/mail/store/MailStore.h"
#include "live/mail/tiles/MailActivityTiles.h"
#include "live/messages/signal/MessagesSignal.h"
#include "live/messages/store/MessagesStore.h"
#include "live/music/store/MusicStore.h"
#include "model/Model.h"
#include "platform/AppLauncher.h"
#include "platform/desktop/System.h"

#include <QDateTime>
#include <QDir>

namespace kd {

namespace {
// The side of a Finder face's still where none is asked for.
constexpr int kFinderStillSide = 512;
}  // namespace

ModelInspector::ModelInspector(Model& model, const Renderers& renderers, const ProductOriginals& originals,
                               platform::AppLauncher& launcher, QObject* parent)
    : InspectorModel(parent), model_(model), renderers_(renderers), launcher_(launcher), originals_(originals) {
  // Kept apart from changed(), so a listener can answer a note edit without refreshing everything
  // else.
  connect(&model_, &Model::noteChanged, this, &InspectorModel::noteChanged);
  // An action that fires two of these signals sends changed() twice, so listeners must put up with
  // repeats.
  for (const auto signal : {&Model::selectedProfileChanged, &Model::localAppsChanged, &Model::profilesChanged,
                            &Model::editingAppearanceChanged, &Model::systemIconAppearanceChanged,
                            &Model::productChanged, &Model::sampleChanged, &Model::exampleChanged}) {
    connect(&model_, signal, this, &InspectorModel::changed);
  }
  // Usage readings feed previewPercent() and previewCountdown(), and Chrome's icon feeds
  // chromeLive(); both signals come from the stores themselves, hence the separate connections.
  connect(&model_.ai(), &AiStore::usageChanged, this, &InspectorModel::changed);
  connect(&model_.browsers(), &BrowsersStore::chromeLiveChanged, this, &InspectorModel::changed);
}

std::optional<QUuid> ModelInspector::selection() const { return model_.selectedProfile(); }

std::optional<LocalApp> ModelInspector::localApp() const { return model_.localApp(); }

std::optional<LiveProfile> ModelInspector::profile() const { return model_.ai().profile(); }

// A selected local app wins. Otherwise the live profile is turned into an app record by way of the
// installed applications, so badge effects can treat both alike. With neither, the result is
// empty.
std::optional<LocalApp> ModelInspector::effectApp() const {
  if (std::optional<LocalApp> app = model_.localApp()) return app;
  const std::optional<LiveProfile> profile = model_.ai().profile();
  if (!profile) return std::nullopt;
  return assistantApp(*profile, model_.system().installedApps, model_.system().places, originals_);
}

Product ModelInspector::product() const { return model_.product(); }

std::string ModelInspector::productName() const {
  return displayName(model_.product(), model_.system().installedApps, model_.system().places);
}

Style ModelInspector::style() const { return model_.style(); }

void ModelInspector::setStyle(const Style& style) { model_.setStyle(style); }

IconAppearance ModelInspector::editingAppearance() const { return model_.editingAppearance(); }

void ModelInspector::setEditingAppearance(IconAppearance appearance) { model_.setEditingAppearance(appearance); }

IconAppearance ModelInspector::systemIconAppearance() const { return model_.systemIconAppearance(); }

void ModelInspector::setSeparateDarkAppearance(bool enabled) { model_.setSeparateDarkAppearance(enabled); }

std::string ModelInspector::note() const { return model_.note(); }

void ModelInspector::setNote(const std::string& text) { model_.setNote(text); }

// While the sample is on, the example level hides the real reading: an example of 70 is returned
// even if the account stands at 30. With the sample off, a missing or invalid reading gives
// nullopt rather than 0, so callers can tell "unknown" from "unused".
std::optional<double> ModelInspector::previewPercent() const {
  if (model_.sample()) return model_.example();
  const std::optional<Reading> reading = model_.ai().reading();
  if (reading && reading->valid()) return reading->percent;
  return std::nullopt;
}

// The clock is read at each call, so the same reading gives a different countdown later; a caller
// showing it has to ask again as time passes.
std::optional<WeeklyCountdown> ModelInspector::previewCountdown() const {
  return WeeklyCountdown::forReading(model_.style(), model_.ai().reading(), QDateTime::currentDateTime());
}

// Bytes that can't be decoded come back as a null image, so callers should test isNull() before
// drawing.
QImage ModelInspector::originalArtwork() const {
  if (const std::optional<LocalApp> app = model_.localApp()) {
    return QImage::fromData(LocalAppArtwork(*app, renderers_).appearanceOriginal());
  }
  return productBase(model_.product(), model_.system().installedApps, model_.system().places);
}

QImage ModelInspector::treatmentSource() const {
  const std::optional<LocalApp> app = model_.localApp();
  const platform::InstalledApps& apps = model_.system().installedApps;
  const platform::SystemPlaces& places = model_.system().places;
  // A Finder face is edited over its still, drawn over the app's custom artwork.
  if (app && app->finderFace && renderers_.live.finderStill) {
    return renderers_.live.finderStill(*app->finderFace, FinderPose{}, kFinderStillSide,
                                       LocalAppArtwork(*app, renderers_).finderBackground());
  }
  // Exactly one of product and original is set: with an app selected, its original bytes; with
  // none, the current product.
  const std::optional<Product> product = app ? std::nullopt : std::optional(model_.product());
  const std::optional<QByteArray> original =
      app ? std::optional(LocalAppArtwork(*app, renderers_).appearanceOriginal()) : std::nullopt;
  // The callback takes the product as an argument, so sourceImage() can ask for another base than
  // the selected product's.
  return sourceImage(model_.style(), product, original,
                     [&apps, &places](Product each) { return productBase(each, apps, places); });
}

// Draws the style passed in, not the model's, so a preset can be shown without being applied. The
// nullopt stands for an app's original: samples are based on the current product even while a
// local app is selected.
QImage ModelInspector::presetSample(const Style& style) const {
  const platform::InstalledApps& apps = model_.system().installedApps;
  const platform::SystemPlaces& places = model_.system().places;
  const QImage shown = base(style, model_.product(), std::nullopt,
                            [&apps, &places](Product each) { return productBase(each, apps, places); });
  // Without a base picture there is nothing to treat, and the caller gets a null image.
  if (shown.isNull()) return {};
  // The samples show the fill at a fixed level, with the water just off level.
  constexpr double kSampleUsed = 55;
  // With level and tilt fixed, samples for one product differ only by their styles.
  return artwork(shown, style, kSampleUsed, {.waterTilt = 0.1, .renderers = &renderers_});
}

// Compares cleaned paths, so a trailing slash makes no difference: "/A/B.app/" equals "/A/B.app".
// The comparison is textual and follows no symbolic links.
bool ModelInspector::isMessagesApplication(const LocalApp& app) const {
  const QUrl messages = MessagesSignal::url(model_.system().places);
  return QDir::cleanPath(app.url.toLocalFile()) == QDir::cleanPath(messages.toLocalFile());
}

void ModelInspector::toggleOriginalIcon() { model_.toggleOriginalIcon(); }

void ModelInspector::startFreshFromOriginal() { model_.startFreshFromOriginal(); }

void ModelInspector::removeLocal(const LocalApp& app) { model_.removeLocal(app); }

void ModelInspector::exportLocal(const LocalApp& app) { model_.exportLocal(app); }

void ModelInspector::openLocal(const LocalApp& app) { launcher_.open(app.url.toLocalFile().toStdString()); }

void ModelInspector::openAccount(const LiveProfile& profile) { model_.ai().openAccount(profile); }

// The target is the app passed in, not the current selection; nothing here checks that the two
// agree.
void ModelInspector::setMail(const std::optional<MailOptions>& options, const QUuid& app) {
  model_.mail().setMail(options, app);
}

void ModelInspector::setMessages(const std::optional<MessagesOptions>& options, const QUuid& app) {
  model_.messages().setMessages(options, app);
}

void ModelInspector::previewBadgeOnDock() {
  const std::optional<LocalApp> app = effectApp();
  // The tile is addressed by the app's url, so a record without one stops here, as does an empty
  // selection.
  if (!app || app->url.isEmpty()) return;
  model_.mail().tiles().preview(app->url);
}

PlayerOptionsEditor* ModelInspector::playerEditor() {
  const std::optional<LocalApp> app = model_.localApp();
  // livePlayer() is tested first because playerEditor() makes an editor on first use; other kinds
  // of app must not get one.
  return app && app->livePlayer() ? &model_.music().playerEditor(*app) : nullptr;
}

ChromeLiveIcon* ModelInspector::chromeLive() const { return model_.browsers().chromeLive(); }

void ModelInspector::setChromeSpin(bool spin, const LocalApp& app) { model_.browsers().setChromeSpin(spin, app); }

Binding<BadgeOptions> ModelInspector::badgeOptions() {
  // Unlike liveOptions(), this leaves finding the selected app to the badge store. Both lambdas
  // hold this, so the binding must not be used after the inspector is gone.
  return {[this] { return model_.badges().selectedBadgeOptions(); },
          [this](const BadgeOptions& options) { model_.badges().setBadgeOptions(options); }};
}

// The selected app's options of one live icon; writes only while that live icon is on.
template <class T>
Binding<T> ModelInspector::liveOptions(std::optional<T> LocalApp::*field,
                                       void (ModelInspector::*set)(const std::optional<T>&, const QUuid&)) {
  // The selected app is looked up inside each lambda, not when the binding is made, so a pane that
  // keeps its binding follows the selection to another app.
  return {[this, field] {
            const std::optional<LocalApp> app = localApp();
            // No selection and an option that is off both read as a default T, so the value alone
            // doesn't tell whether the live icon is on.
            return app ? ((*app).*field).value_or(T{}) : T{};
          },
          [this, field, set](const T& options) {
            // Without the has_value() test, a write would fill the empty option and so switch the
            // live icon on. With mailActivity empty, for instance, a changed rule is dropped.
            if (const std::optional<LocalApp> app = localApp(); app && ((*app).*field).has_value()) {
              (this->*set)(options, app->id);
            }
          }};
}

Binding<MailOptions> ModelInspector::mailOptions() {
  // Field and setter must belong to the same option; the compiler checks only that both use
  // MailOptions.
  return liveOptions(&LocalApp::mailActivity, &ModelInspector::setMail);
}

Binding<MessagesOptions> ModelInspector::messagesOptions() {
  return liveOptions(&LocalApp::messages, &ModelInspector::setMessages);
}

Binding<SafariCompass> ModelInspector::safariCompass() {
  return liveOptions(&LocalApp::safariCompass, &ModelInspector::setSafari);
}

// Called directly, this has no has_value() guard, unlike a write through safariCompass(), so it
// can pass on a compass for an app that has none yet.
void ModelInspector::setSafari(const std::optional<SafariCompass>& compass, const QUuid& app) {
  model_.browsers().setSafari(compass, app);
}

void ModelInspector::setFinder(const std::optional<FinderFace>& face, const QUuid& app) {
  model_.finder().setFinder(face, app);
}

}  // namespace kd
