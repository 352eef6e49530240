/*
 * Adapts the store to the preview stage: getters read it afresh, setters write to it, and its
 * changes come back through the single changed signal. Composed pictures start from baseImage(),
 * which tries the local app's artwork before the product's; previewIcon(), usageTransition() and
 * shareSubject() build on it. Where this code chooses between a local app and a profile, the app
 * comes first. Only the neighbour icons are kept between calls.
 */
#include "app/ModelStage.h"

#include "app/ModelSelection.h"
#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/StyleArtwork.h"
#include "editor/ArtworkImport.h"
#include "editor/PreviewSamples.h"
#include "finish/LocalAppArtwork.h"
#include "live/ai/live/AssistantApp.h"
#include "live/ai/live/AssistantTile.h"
#include "live/ai/live/ProductInstallation.h"
#include "live/ai/store/AiStore.h"
#include "live/badges/store/BadgeStore.h"
#include "model/Model.h"
#include "platform/desktop/AppSymbol.h"
#include "platform/desktop/System.h"

namespace kd {

namespace {

// Looked up in this order; the stage's panels index them the same way.
constexpr std::array<std::string_view, 4> kNeighborIdentifiers = {"com.apple.finder", "com.apple.Safari",
                                                                  "com.apple.Notes", "com.apple.MobileSMS"};
// Asked of real icons and placeholders alike, so that both kinds are requested at one size.
constexpr int kNeighborPixels = 256;

}  // namespace

ModelStage::ModelStage(Model& model, const Renderers& renderers, const ProductOriginals& originals,
                       ArtworkImport& import, QObject* parent)
    : StageModel(parent), model_(model), renderers_(renderers), originals_(originals), import_(import) {
  // The braced list compiles only because these signals share one signature; a signal with other
  // parameters needs a connect of its own. Listeners aren't told which one fired, so they have to
  // read again whatever they show.
  for (const auto signal :
       {&Model::selectedProfileChanged, &Model::localAppsChanged, &Model::profilesChanged, &Model::sampleChanged,
        &Model::exampleChanged, &Model::editingAppearanceChanged, &Model::productChanged}) {
    connect(&model_, signal, this, &StageModel::changed);
  }
  connect(&model_.ai(), &AiStore::usageChanged, this, &StageModel::changed);
}

std::optional<QUuid> ModelStage::selection() const { return model_.selectedProfile(); }

std::optional<LocalApp> ModelStage::localApp() const { return model_.localApp(); }

// A profile is no LocalApp, so assistantApp() builds one for it from the installed applications
// and the product originals. With nothing selected there is no app.
std::optional<LocalApp> ModelStage::effectApp() const {
  if (auto app = model_.localApp()) return app;
  const auto profile = model_.ai().profile();
  if (!profile) return std::nullopt;
  return assistantApp(*profile, model_.system().installedApps, model_.system().places, originals_);
}

// A local app rules the profile out, even if the AI store still reports one.
bool ModelStage::profileSelected() const { return !model_.localApp() && model_.ai().profile(); }

std::string ModelStage::profileName() const {
  const auto profile = model_.ai().profile();
  return profile ? profile->name : std::string();
}

Style ModelStage::style() const { return model_.style(); }

Product ModelStage::product() const { return model_.product(); }

std::string ModelStage::productName() const {
  return displayName(model_.product(), model_.system().installedApps, model_.system().places);
}

std::optional<Reading> ModelStage::reading() const { return model_.ai().reading(); }

bool ModelStage::restored() const { return selectionRestored(model_); }

std::optional<std::string> ModelStage::appPath() const { return selectionAppPath(model_); }

QImage ModelStage::appIcon(int side) const {
  const auto path = appPath();
  return path ? model_.system().installedApps.icon(*path, side) : QImage();
}

BadgeOptions ModelStage::badgeOptions() const { return model_.badges().selectedBadgeOptions(); }

QImage ModelStage::appBase() const {
  const auto app = model_.localApp();
  return app ? LocalAppArtwork(*app, renderers_).base() : QImage();
}

// Without a local app, or when its artwork comes out null, this falls back to the base for the
// store's current style and product. The result can still be null, so callers check it before
// drawing.
QImage ModelStage::baseImage() const {
  if (QImage image = appBase(); !image.isNull()) return image;
  const platform::InstalledApps& apps = model_.system().installedApps;
  const platform::SystemPlaces& places = model_.system().places;
  return base(model_.style(), model_.product(), std::nullopt,
              [&](Product product) { return productBase(product, apps, places); });
}

sharing::SnapshotSubject ModelStage::shareSubject(bool dark, const EditorBadgeState& badge) const {
  // The card shows what the stage shows: the example's usage and countdown while it is on.
  const std::optional<Reading> reading = model_.ai().reading();
  // One instant serves both usage and countdown, so that the two on a card agree.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // At most one of app and profile is filled: a selected local app leaves the profile empty.
  return {.app = model_.localApp(),
          .profile = model_.localApp() ? std::nullopt : model_.ai().profile(),
          .base = baseImage(),
          .used = shownUsage(model_.sample(), model_.example(), reading, now),
          .countdown = previewCountdown(model_.style(), model_.sample(), profileSelected(), reading, now),
          .dark = dark,
          .badge = badge};
}

bool ModelStage::hasBase() const { return !baseImage().isNull(); }

// Usage and countdown come from the caller rather than the store, so a preview can show any state;
// base and style are the store's. Without a base the result is a null image and targets is left
// untouched.
QImage ModelStage::previewIcon(int side, std::optional<double> used, const std::optional<WeeklyCountdown>& countdown,
                               PreviewTargets* targets) const {
  const QImage image = baseImage();
  if (image.isNull()) return {};
  return artwork(
      image, model_.style(), used,
      ArtworkOptions{.countdown = countdown, .targets = targets, .rasterSide = side, .renderers = &renderers_});
}

void ModelStage::setStyle(const Style& style) { model_.setStyle(style); }

std::optional<UsageTransition> ModelStage::usageTransition(double from, double to, bool live,
                                                           const std::optional<WeeklyCountdown>& countdown) const {
  const QImage image = baseImage();
  if (image.isNull()) return std::nullopt;
  return UsageTransition::make(image, model_.style(), from, to, live, countdown);
}

// The lambda uses this stage only while the first call fills the static, so later calls, even from
// another stage, don't depend on it still existing.
std::array<QImage, 4> ModelStage::neighborIcons() const {
  // Looked up once per process: an application installed later keeps its placeholder.
  static const std::array<QImage, 4> icons = [this] {
    const platform::InstalledApps& apps = model_.system().installedApps;
    std::array<QImage, 4> found;
    for (std::size_t i = 0; i < kNeighborIdentifiers.size(); ++i) {
      const auto path = apps.applicationPath(kNeighborIdentifiers[i]);
      // An application that isn't found gets the general symbol, so its slot isn't left empty and
      // the order of the four holds.
      found[i] = path ? platform::installedIcon(apps, *path, kNeighborPixels) : platform::appSymbol(kNeighborPixels);
    }
    return found;
  }();
  return icons;
}

bool ModelStage::sample() const { return model_.sample(); }

void ModelStage::setSample(bool on) { model_.setSample(on); }

double ModelStage::example() const { return model_.example(); }

void ModelStage::setExample(double percent) { model_.setExample(percent); }

void ModelStage::setNote(const std::string& text) { model_.setNote(text); }

void ModelStage::playThinkingOnDock(double until) {
  // The request is dropped when the selection has no tile.
  if (AssistantTile* tile = model_.ai().selectedTile()) tile->setPreviewUntil(until);
}

bool ModelStage::importing() const { return import_.importing(); }

// Expects a local file: toLocalFile() gives an empty path for any other URL.
void ModelStage::importBaseIcon(const QUrl& file) { import_.importBaseIcon(file.toLocalFile().toStdString()); }

}  // namespace kd
