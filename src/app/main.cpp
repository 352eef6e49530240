// Kaleidrop's entry point: one instance per user, one store, the shell around it.
#include "app/App.h"
#include "app/AppSymbol.h"
#include "app/BundleInfo.h"
#include "app/EditorShare.h"
#include "app/FinishPanes.h"
#include "app/IconLibraryOpener.h"
#include "app/LiveInspectorPanes.h"
#include "app/ModelEditor.h"
#include "app/ModelFinderEditor.h"
#include "app/ModelInspector.h"
#include "app/ModelLooks.h"
#include "app/ModelShareCard.h"
#include "app/ModelShell.h"
#include "app/ModelStage.h"
#include "app/SafariStage.h"
#include "app/ShareRenderers.h"
#include "app/SingleInstance.h"
#include "app/StageDockBadge.h"
#include "app/StagePreviews.h"
#include "app/TerminationSignals.h"
#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/Renderers.h"
#include "artwork/compositor/StyleArtwork.h"
#include "decorations/render/DressUpRenderers.h"
#include "dock/DockBadge.h"
#include "dock/DockOverlayClock.h"
#include "dock/DockRendering.h"
#include "dock/NativeTile.h"
#include "dock/NativeTileContext.h"
#include "dock/PresenterServices.h"
#include "dock/views/OverlayWindow.h"
#include "dock/views/QtScreens.h"
#include "editor/ArtworkImport.h"
#include "editor/BadgeAudition.h"
#include "editor/MailPreviewMode.h"
#include "editor/views/ActionBar.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/InspectorBindings.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/PreviewStage.h"
#include "editor/views/SelectionColumn.h"
#include "editor/views/Sidebar.h"
#include "finish/LocalAppArtwork.h"
#include "library/views/ContributionView.h"
#include "live/ai/AssistantApp.h"
#include "live/ai/AssistantTile.h"
#include "live/ai/AssistantTileParts.h"
#include "live/ai/NativeUsage.h"
#include "live/ai/ProductInstallation.h"
#include "live/ai/SensorClients.h"
#include "live/ai/ThinkingStripRender.h"
#include "live/ai/UsageDashboards.h"
#include "live/ai/activity/ActivityDetector.h"
#include "live/ai/views/AccountRow.h"
#include "live/ai/views/ThinkingPulseAccess.h"
#include "live/ai/views/ThinkingSection.h"
#include "live/ai/web/WebUsageDashboards.h"
#include "live/browsers/ChromeLiveIcon.h"
#include "live/browsers/SafariActivity.h"
#include "live/browsers/SafariTiles.h"
#include "live/browsers/render/ChromeOrb.h"
#include "live/browsers/render/SafariArtwork.h"
#include "live/browsers/views/ChromeExample.h"
#include "live/browsers/views/SafariPane.h"
#include "live/browsers/views/SafariPreview.h"
#include "live/finder/DockFinderTiles.h"
#include "live/finder/render/FinderFaceArtwork.h"
#include "live/finder/views/FinderInspector.h"
#include "live/finder/views/FinderPreview.h"
#include "live/mail/artwork/MailThemeFiles.h"
#include "live/messages/DockMessagesTiles.h"
#include "live/messages/render/MessagesArtwork.h"
#include "live/messages/views/MessagesActivity.h"
#include "live/music/LivePlayerFeed.h"
#include "live/music/PlayerOptionsEditor.h"
#include "live/music/views/PlayerPreview.h"
#include "looks/views/LookSheets.h"
#include "looks/views/LooksMenu.h"
#include "model/DockPresenters.h"
#include "model/Model.h"
#include "platform/AccessibilityTrust.h"
#include "platform/AppleEvents.h"
#include "platform/AutostartEntry.h"
#include "platform/AuxiliaryExecutable.h"
#include "platform/DesktopFileSharing.h"
#include "platform/LinuxAppLauncher.h"
#include "platform/LinuxSystem.h"
#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"
#include "platform/MprisAppleEvents.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "settings/AppIconRewards.h"
#include "settings/dock/DockVelmoraIcon.h"
#include "settings/views/AppIconPicker.h"
#include "settings/views/AppIconUnlockCelebration.h"
#include "settings/views/VelmoraIconPreview.h"
#include "shaders/gating/ShaderPower.h"
#include "shaders/gating/ShaderVisibility.h"
#include "shaders/render/IconShaderScene.h"
#include "shaders/render/ShaderEngine.h"
#include "shaders/render/ShaderSceneCache.h"
#include "shaders/views/LiveShaderFrames.h"
#include "shaders/views/ShaderGalleryRenderer.h"
#include "sharing/views/CreationCardSheet.h"
#include "sharing/views/ShareCardView.h"
#include "water/WaterFrame.h"
#include "water/WaterMotion.h"

#include <QApplication>
#include <QCursor>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv) {
  kd::TerminationSignals::catchEarly();
  using namespace std::chrono_literals;
  // The web engine shares its graphics contexts with the application's.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  QApplication::setApplicationName("Kaleidrop");
  // The icon-library service's address is bundled; a bad one is a fault of the build.
  const std::optional<QUrl> libraryHost =
      kd::libraryHostFrom(kd::platform::plistString(kd::readBundleInfo(), kd::kLibraryServiceKey).value_or(""));
  if (!libraryHost) qFatal("The bundled library service address is not an https host without a path.");
  try {
    // Installed before the instance listens, so a signal never finds the program
    // without its quit path.
    kd::TerminationSignals termination;
    kd::SingleInstance instance(kd::platform::userTemporaryFolder());
    if (!instance.acquire()) {
      if (instance.askFirstInstance(10s)) return 0;
      std::fputs("Kaleidrop is already running but does not answer.\n", stderr);
      return 1;
    }
    kd::UserDefaults defaults(kd::platform::defaultsFile());
    kd::platform::LinuxSystem system;
    const kd::DockRendering rendering(kd::KDNativeTileSupported(), defaults);
    // Whether the Dock or the app switcher may show an animation; native tiles take their
    // frames less often while neither does.
    kd::ShaderVisibility shaderVisibility(system.system().desktop.accessibility,
                                          system.system().desktop.runningApplications, kd::screenBounds,
                                          system.system().clock);
    kd::AnimationSurfaces animationSurfaces(shaderVisibility, system.system().desktop.input,
                                            system.system().desktop.trust);
    const kd::NativeTileContext nativeTiles{
        .rendering = rendering,
        .toolPath = kd::platform::auxiliaryExecutable("Ostrenel"),
        .now = kd::platform::mediaTime,
        .surfaceVisible = [&animationSurfaces](double now) { return animationSurfaces.animationSurfaceVisible(now); },
        .open = kd::KDNativeTileOpen,
        .draw = kd::KDNativeTileDraw,
        .close = kd::KDNativeTileClose};
    // The renderers of the floors above the artwork, handed to the compositor and the
    // finished icon; each one left unset draws nothing over the picture under it.
    kd::Renderers renderers{.waterFrame = kd::waterFrame, .decorationStill = kd::dressUpStill()};
    // Whether this machine runs on battery, read by the animated shaders and decorations.
    kd::ShaderPower power(system.system().clock, system.system().places.fixedPath("/sys/class/power_supply"));
    // The decorations animated over live frames, with the pointer, the clock and the motion
    // preferences of this machine.
    renderers.decorationOverlay =
        kd::dressUpOverlay({.pointer = [] { return QPointF(QCursor::pos()); },
                            .now = [&system] { return system.system().clock.mediaTime(); },
                            .reduceMotion = [&system] { return system.system().desktop.motion.reduceMotion(); },
                            .lowPowerMode = [&system] { return system.system().desktop.motion.lowPowerMode(); },
                            .onBattery = [&power] { return power.onBattery(); }});
    // The installed Messages icon is measured before the app list is first read, so
    // stored Messages options decode with its colours.
    const kd::MessagesArtwork messagesArtwork =
        kd::MessagesArtwork::installed(system.system().installedApps, system.system().places);
    kd::setMessagesPalette(messagesArtwork.palette());
    renderers.live.messagesAtRest = [&messagesArtwork](const kd::MessagesOptions& options) {
      return messagesArtwork.render(options.artwork(), 0, 0);
    };
    renderers.live.messagesBubbles = [&messagesArtwork](const kd::BubbleStyle& style, double lift, double stretch) {
      return messagesArtwork.render(style, lift, stretch);
    };
    renderers.live.mailIdleSource = [](kd::MailTheme theme) { return kd::idleSource(theme).value_or(QByteArray()); };
    // The Original compass is the installed Safari icon, read when first drawn; without
    // Safari it is the generic application symbol, as the desktop shows a missing app.
    kd::safari::setInstalledIconSource([&system] {
      return kd::installedIcon(system.system().installedApps,
                               system.system().places.fixedPath("/Applications/Safari.app"), 1024);
    });
    renderers.live.compassStill = [](const kd::SafariCompass& compass) { return kd::safari::still(compass); };
    renderers.live.chromeOrb = [](const QImage& artwork) {
      auto orb = std::make_shared<const kd::ChromeOrb>(artwork);
      return [orb](double time) { return orb->image(time); };
    };
    const kd::FinderFaceArtwork finderArtwork =
        kd::FinderFaceArtwork::installed(system.system().installedApps, system.system().places);
    renderers.live.finderStill = [&finderArtwork](const kd::FinderFace& face, const kd::FinderPose& pose, int side,
                                                  const QImage& background) {
      return finderArtwork.still(face, side, pose, background);
    };
    // The shader scenes of the apps the program shows, whose stills the finished icon uses.
    kd::ShaderSceneCache shaderScenes([&system](const kd::LocalApp& app) {
      const kd::LocalAppArtwork artwork(app);
      return kd::IconShaderScene::make(kd::ShaderEngine::shared(),
                                       {app, artwork.composedIcon(), {}, artwork.appearanceOriginal()},
                                       system.system().clock.mediaTime());
    });
    renderers.shaderStill = [&shaderScenes](const kd::LocalApp& app) {
      const std::shared_ptr<kd::IconShaderScene> scene = shaderScenes.scene(app);
      return scene ? scene->still() : QImage();
    };
    // The live finish runs its shader through an off-screen shader view.
    const kd::ShaderViewServices shaderViews{.clock = system.system().clock,
                                             .motion = system.system().desktop.motion,
                                             .onBattery = [&power] { return power.onBattery(); },
                                             .pointer = [] { return QPointF(QCursor::pos()); }};
    renderers.shaderPass = [&system, &shaderViews](const kd::LocalApp& app, const kd::IconShader& shader,
                                                   const QImage& base, int side) {
      const kd::LocalAppArtwork artwork(app);
      auto scene =
          kd::IconShaderScene::make(kd::ShaderEngine::shared(), {app, base, shader, artwork.appearanceOriginal()},
                                    system.system().clock.mediaTime(), side, side * 2);
      return kd::liveShaderFrames(std::move(scene), shaderViews, side);
    };
    // One clock drives every overlay panel over the Dock's tiles.
    kd::dock::QtScreens screens;
    kd::dock::DockBadgeAlignment badgeAlignment(defaults);
    kd::dock::DockOverlayClock overlayClock(kd::dock::OverlayServices{
        .desktop = system.system().desktop,
        .clock = system.system().clock,
        .screens = screens,
        .badgeAlignment = badgeAlignment,
        .makeWindow =
            [](kd::dock::PanelArtwork& artwork) { return std::make_unique<kd::dock::OverlayWindow>(artwork); },
        .switcherLayouts = &defaults,
        .freshSwitcherLayout = QCoreApplication::arguments().contains(QStringLiteral("--switcher-lab-fresh-layout"))});
    const kd::PresenterServices presenterServices{.system = system.system(),
                                                  .nativeTiles = nativeTiles,
                                                  .rendering = rendering,
                                                  .defaults = defaults,
                                                  .renderers = renderers,
                                                  .overlayClock = overlayClock};
    // Thinking strips draw their water through the water room's renderers.
    const kd::StripWater stripWater{.frame = kd::waterFrame, .lightSource = kd::underwaterLightSource};
    // Claude's and Cursor's usage pages, each profile signed in apart.
    kd::WebUsageDashboards dashboards(kd::DashboardServices{.defaults = defaults,
                                                            .clock = system.system().clock,
                                                            .storageRoot = kd::usageStorageRoot(),
                                                            .appIcon = [&system](const QUrl& app, int side) {
                                                              return system.system().installedApps.icon(
                                                                  app.toLocalFile().toStdString(), side);
                                                            }});
    // The AI tiles: the detectors answer whether an application responds; the chat
    // product's usage comes from the Codex tool of its bundle.
    kd::ActivityDetector activityDetector(system.system().desktop.accessibility, system.system().clock);
    kd::WaterMotion waterMotion(system.system().motion, system.system().clock);
    kd::SensorClients sensorClients([&waterMotion] { waterMotion.start(); }, [&waterMotion] { waterMotion.stop(); });
    const kd::ProductOriginals productOriginals =
        kd::ProductOriginals::installed(system.system().installedApps, system.system().places);
    const kd::AssistantTileParts assistantParts{
        .detect =
            [&activityDetector](const kd::ActivityQuestion& question) { return activityDetector.answer(question); },
        .renderStrip =
            [&stripWater](const QImage& base, const kd::Style& style, std::optional<double> used, bool thinking,
                          std::optional<kd::Product> product, double tilt,
                          const std::optional<kd::WeeklyCountdown>& countdown, int side) {
              return kd::renderThinkingStrip(base, style, used, thinking, product, tilt, countdown,
                                             static_cast<kd::ThinkingStrip::Surface>(side), stripWater);
            },
        .codexReading = kd::NativeUsage::codexReader(),
        .dashboards = dashboards,
        .originals = productOriginals,
        .sensor = sensorClients,
        .roll = [&waterMotion] { return waterMotion.roll(); }};
    // The program's one network manager for the web services it talks to.
    QNetworkAccessManager network;
    // One now-playing feed per music player, shared by its tiles, editor and inspector.
    // Players publishing MPRIS on the session bus are read there; the others through the
    // stand-in Apple events.
    kd::platform::StandInAppleEvents standInEvents(system.system().desktop.automation);
    kd::platform::MprisAppleEvents playerEvents(standInEvents, QDBusConnection::sessionBus());
    kd::LivePlayerFeeds playerFeeds({.applications = system.system().desktop.runningApplications,
                                     .events = playerEvents,
                                     .motion = system.system().desktop.motion,
                                     .clock = system.system().clock,
                                     .network = network,
                                     .notifications = system.notifications()});
    kd::DockPresenters presenters(presenterServices, assistantParts, playerFeeds);
    // One rewards store and one own icon, for the store, the shell and the settings.
    const kd::platform::PlistDictionary info = kd::readBundleInfo();
    const std::optional<std::string> galleryService = kd::platform::plistString(info, kd::kGalleryServiceKey);
    kd::AppIconRewards rewards(
        defaults,
        {.network = &network,
         .service = galleryService ? std::optional(QUrl(QString::fromStdString(*galleryService))) : std::nullopt,
         .clock = &system.system().clock,
         .bundleIdentifier = kd::platform::plistString(info, kd::kBundleIdentifierKey).value_or("")});
    kd::AppIconArtwork ownArtwork;
    kd::DockVelmoraIcon ownIcon(
        {.defaults = defaults,
         .rewards = rewards,
         .clock = system.system().clock,
         .motion = system.system().desktop.motion,
         .tile = system.ownTile(),
         .surfaceVisible = [&animationSurfaces](double now) { return animationSurfaces.animationSurfaceVisible(now); },
         .setWindowIcon = [](const QImage& image) { QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image))); },
         .engine = kd::ShaderEngine::shared(),
         .artwork = ownArtwork});
    kd::platform::LinuxAppLauncher launcher;
    kd::Model model(kd::ModelServices{.dataFolder = kd::platform::dataFolder(),
                                      .defaults = defaults,
                                      .system = system.system(),
                                      .presenters = presenters,
                                      .rewards = rewards,
                                      .ownIcon = ownIcon,
                                      .dashboards = dashboards,
                                      .launcher = launcher,
                                      .renderers = renderers,
                                      .ownBundlePath = kd::ownApplicationPath(system.system().installedApps, info)});
    kd::ModelShell shell(model);
    kd::ModelEditor editorModel(model, renderers, rendering);
    const kd::platform::AutostartEntry login(kd::platform::autostartEntryFile(),
                                             QCoreApplication::applicationFilePath().toStdString());
    kd::App app(shell, editorModel, defaults, info, login, system.system().desktop, rendering.usesNativeTiles());
    app.setShaderViews(shaderViews);
    QObject::connect(&app, &kd::App::communityProgressDue, &rewards, &kd::AppIconRewards::refreshCommunityProgress);
    QObject::connect(&app, &kd::App::iconUnlockPreviewRequested, &rewards, &kd::AppIconRewards::previewCelebration);
    kd::ModelInspector inspectorModel(model, renderers, launcher);
    // One artwork import, whether the file is chosen in the inspector or dropped on the stage.
    kd::ArtworkImport artworkImport(inspectorModel, system.system().filePanels);
    kd::ModelStage stageModel(model, renderers, artworkImport);
    kd::PreviewStage* stage = nullptr;  // the open editor's, for the inspector to follow
    const kd::ProductIcon productIcon = [&system](kd::Product product) {
      return kd::productBase(product, system.system().installedApps, system.system().places);
    };
    // The Badges row's audition of the sample badge and the Mail animation the stage plays:
    // the editor's own state, shared by the inspector and the stage.
    kd::BadgeAudition badgeAudition([&system] { return system.system().clock.mediaTime(); });
    kd::MailPreviewMode mailPreview;
    // The Finder face the Finder pane auditions, shown by the stage in place of the stored one.
    kd::FinderAudition finderAudition;
    // The stage's Finder face: a preview laid over its card, which the stage ticks.
    QPointer<kd::FinderPreview> stageFinder;
    const kd::FinderPreview::Services finderPreview{
        .renderers = renderers,
        .inputs = {
            .now = [&system] { return system.system().clock.mediaTime(); },
            .pointer = [&system,
                        &overlayClock] { return overlayClock.toScreen(system.system().desktop.input.pointer()); },
            .reduceMotion = [&system] { return system.system().desktop.motion.reduceMotion(); }},
        .activity = dynamic_cast<kd::DockFinderTiles&>(model.finderTiles()).activity(),
        .primaryTop = [&overlayClock] { return overlayClock.primaryTop(); }};
    kd::PreviewRenderers stageRenderers{
        .finderFace = [&](const kd::LocalApp& edited, const QImage& still, double) -> QImage {
          return stageFinder == nullptr ? still : stageFinder->frameFor(finderAudition.applied(edited));
        }};
    // A music app's tile comes from its options editor: the live cover, else the sample album.
    stageRenderers.playerFrame = [&model](const kd::LocalApp& player) {
      return model.playerEditor(player).previewImage();
    };
    // The editor's strip of the selection, at the editor surface, as the previews show usage.
    stageRenderers.thinkingStrip = [&](const kd::Style& style, kd::PreviewAnimations::StripDone done) {
      const kd::Product product = stageModel.product();
      kd::startThinkingStrip(stage,
                             {.base = kd::base(style, product, std::nullopt, productIcon),
                              .style = style,
                              .used = inspectorModel.previewPercent(),
                              .thinking = true,
                              .product = product,
                              .waterTilt = 0,
                              .countdown = inspectorModel.previewCountdown(),
                              .surface = kd::ThinkingStrip::Surface::editor},
                             stripWater, [done = std::move(done)](std::optional<kd::ThinkingStrip> strip) {
                               done(strip ? std::make_shared<const kd::ThinkingStrip>(std::move(*strip)) : nullptr);
                             });
    };
    // The selected AI tile lends the stage the frame it shows, when made from the same style.
    stageRenderers.aiTileFrame = [&model](const kd::Style& style) {
      const kd::AssistantTile* tile = model.selectedTile();
      return tile ? tile->previewFrame(style) : QImage();
    };
    // Chrome's example of a page load on the stage, over the still it is shown (an orb per
    // still), and the live icon's own editor frame.
    kd::ChromeExample chromeExample(system.system().clock, [](double seconds, std::function<void()> run) {
      QTimer::singleShot(static_cast<int>(seconds * 1000), std::move(run));
    });
    const auto exampleOrb = std::make_shared<std::pair<qint64, std::shared_ptr<const kd::ChromeOrb>>>();
    stageRenderers.chromeExample = [exampleOrb](const QImage& still, double t) {
      if (!exampleOrb->second || exampleOrb->first != still.cacheKey()) {
        *exampleOrb = {still.cacheKey(), std::make_shared<const kd::ChromeOrb>(still)};
      }
      return exampleOrb->second->image(t);
    };
    stageRenderers.chromeFrame = [&model](bool preview) {
      kd::ChromeLiveIcon* live = model.chromeLive();
      return live ? live->editorFrame(preview) : QImage();
    };
    stageRenderers.chromeLoading = [&model] {
      return model.chromeLive() && model.chromeLive()->activity() == kd::ChromeActivity::loading;
    };
    // The Safari compass on the stage: one preview, hidden on the card, lends its frames,
    // set to the selected compass and the editor's samples before each use.
    kd::SafariStage safariStage(system.system().clock, system.system().desktop.motion, renderers);
    safariStage.fill(stageRenderers);
    // The Messages presenter as the editor's views see it: the stage's bubble and the pane's.
    kd::DockMessagesActivity messagesActivity(dynamic_cast<kd::DockMessagesTiles&>(model.messagesTiles()));
    kd::addLiveAppPreviews(stageRenderers, renderers, messagesActivity);
    kd::addWaterPreview(stageRenderers, productIcon, [&waterMotion] { return waterMotion.roll(); });
    app.setStageFactory([&] {
      stage = new kd::PreviewStage(
          stageModel, defaults,
          {system.system().wallpaper, system.system().appearance, system.system().clock, system.system().desktop.motion,
           stageRenderers,
           [desktop = system.system().desktop](const std::string& path) { return kd::dockBadgeCount(desktop, path); }});
      stageFinder = new kd::FinderPreview(finderPreview, stage->card());
      stageFinder->hide();
      safariStage.attach(*stage, model.safariTiles().activity());
      QObject::connect(&finderAudition, &kd::FinderAudition::changed, stage, &kd::PreviewStage::refresh);
      QObject::connect(&messagesActivity, &kd::MessagesActivity::changed, stage, &kd::PreviewStage::followLiveChange);
      QObject::connect(&badgeAudition, &kd::BadgeAudition::changed, stage, [shown = stage, &badgeAudition] {
        shown->setBadgeAudition(badgeAudition.auditionStart(), badgeAudition.replay().has_value());
      });
      stage->setBadgeAudition(badgeAudition.auditionStart(), badgeAudition.replay().has_value());
      // The Mail scene is one state, set from the stage's picker or the Mail pane.
      QObject::connect(stage, &kd::PreviewStage::mailPreviewPicked, &mailPreview, &kd::MailPreviewMode::setMode);
      QObject::connect(&mailPreview, &kd::MailPreviewMode::changed, stage,
                       [shown = stage, &mailPreview] { shown->setMailPreviewMode(mailPreview.mode().toStdString()); });
      stage->setMailPreviewMode(mailPreview.mode().toStdString());
      // The other appearance shows on its own backdrop, its previews from the start.
      QObject::connect(&model, &kd::Model::editingAppearanceChanged, stage, [shown = stage, &model] {
        shown->followAppearance(model.editingAppearance() == kd::IconAppearance::dark);
      });
      const auto follow = [shown = stage, &chromeExample] { shown->setChromeExample(chromeExample.until()); };
      QObject::connect(&chromeExample, &kd::ChromeExample::changed, stage, follow);
      // The live preview turns while a page loads: it follows the live icon's state.
      const auto followLive = [&model, shown = stage, follow] {
        if (kd::ChromeLiveIcon* live = model.chromeLive()) {
          QObject::connect(live, &kd::ChromeLiveIcon::activityChanged, shown, follow);
        }
      };
      QObject::connect(&model, &kd::StoreCore::chromeLiveChanged, stage, followLive);
      followLive();
      return stage;
    });
    // The editor's inspector column and action bar. Panes of other rooms plug in through
    // `panes`; one left unset hides its row.
    kd::ShaderGalleryRenderer shaderGallery;
    kd::InspectorPanes panes;
    kd::addFinishPanes(panes, {.inspector = inspectorModel,
                               .renderers = renderers,
                               .productIcon = productIcon,
                               .defaults = defaults,
                               .view = {.clock = system.system().clock,
                                        .motion = system.system().desktop.motion,
                                        .onBattery = [&power] { return power.onBattery(); },
                                        .pointer = [] { return QPointF(QCursor::pos()); }},
                               .engine = kd::ShaderEngine::shared(),
                               .gallery = shaderGallery});
    // The badge, Mail, Messages, Now Playing and Page loading rows; their previews play on
    // the stage and the Dock.
    kd::addLivePanes(panes, {.inspector = inspectorModel,
                             .audition = badgeAudition,
                             .mailPreview = mailPreview,
                             .messagesActivity = messagesActivity,
                             .chromeExample = chromeExample,
                             .alignment = badgeAlignment,
                             .desktop = system.system().desktop,
                             .sampleCount = [&stage]() -> std::optional<std::int64_t> {
                               if (stage == nullptr || !stage->badge().sample) return std::nullopt;
                               return stage->badge().count;
                             }});
    kd::ModelFinderEditor finderEditor(model);
    const kd::FinderStill finderStill = [&finderArtwork](const kd::FinderFace& face, const kd::FinderPose& pose,
                                                         int side) { return finderArtwork.still(face, side, pose); };
    panes.finder.make = [&](QWidget* sections, QWidget* parent) -> QWidget* {
      return new kd::FinderInspector(finderEditor, finderStill, finderAudition, sections, parent);
    };
    panes.finder.release = [](QWidget* pane) { return static_cast<kd::FinderInspector*>(pane)->takeFooter(); };
    panes.finder.reveal = [](QWidget* pane, QWidget* row) { static_cast<kd::FinderInspector*>(pane)->showStyle(row); };
    // The Thinking section: its gallery renders on the strip pool and its previews play on the
    // stage, and "Replay Thinking" on the profile's Dock tile too.
    panes.thinking.make = [&](QWidget* parent) -> QWidget* {
      kd::platform::DesktopServices& desktop = system.system().desktop;
      return new kd::ThinkingSection(
          {.state =
               [&] {
                 return kd::ThinkingSectionState{.style = inspectorModel.style(),
                                                 .product = inspectorModel.product(),
                                                 .used = inspectorModel.previewPercent(),
                                                 .countdown = inspectorModel.previewCountdown(),
                                                 .trusted = desktop.trust.isTrusted(),
                                                 .missing = desktop.trust.missing(),
                                                 .reduceMotion = desktop.motion.reduceMotion()};
               },
           .setStyle = [&](const kd::Style& style) { inspectorModel.setStyle(style); },
           .playPreview =
               [&](bool onDock) {
                 if (stage) stage->playThinkingPreview(onDock);
               },
           .requestAccess = [&desktop] { kd::ThinkingPulseAccess::request(desktop.trust, desktop.workspace); },
           .openSystemURL = [&desktop](const std::string& url) { desktop.workspace.openURL(url); },
           .defaults = defaults,
           .gallery = {.start =
                           [&stripWater](const kd::StripRequest& request,
                                         std::function<void(std::optional<kd::ThinkingStrip>)> done) {
                             return kd::startThinkingStrip(QCoreApplication::instance(), request, stripWater,
                                                           std::move(done));
                           },
                       .base = [&productIcon](
                                   const kd::Style& style,
                                   kd::Product product) { return kd::base(style, product, std::nullopt, productIcon); },
                       .productIcon = productIcon,
                       .clock = system.system().clock}},
          parent);
    };
    panes.thinking.refresh = [](QWidget* pane) { static_cast<kd::ThinkingSection*>(pane)->refresh(); };
    panes.thinking.summary = [&inspectorModel] {
      return std::string(kd::rawValue(inspectorModel.style().animation(inspectorModel.product())));
    };
    // The Safari pane, a row per section of the compass editor, with the stage's samples.
    panes.safari = [&](const std::string& section) {
      kd::InspectorPane pane;
      pane.make = [&, section](QWidget* parent) -> QWidget* {
        return new kd::SafariPane(
            inspectorModel.safariCompass(), model.safariTiles().activity(), stage->safariSamples(),
            system.system().desktop.trust,
            [&system](const std::string& url) { system.system().desktop.workspace.openURL(url); },
            QString::fromStdString(section), parent);
      };
      pane.refresh = [](QWidget* made) { static_cast<kd::SafariPane*>(made)->refresh(); };
      return pane;
    };
    panes.contribute = [&](QWidget* window, const kd::ArtworkContribution& offer) {
      auto* form = new kd::ContributionView(offer.png, offer.appTags, offer.name, {network, *libraryHost}, defaults,
                                            rewards, window);
      form->setAttribute(Qt::WA_DeleteOnClose);
      form->open();
    };
    panes.library = kd::iconLibraryOpener(
        {.network = network,
         .host = *libraryHost,
         .defaults = defaults,
         .dataFolder = kd::platform::dataFolder(),
         .panels = system.system().filePanels,
         .removalAddress = QString::fromStdString(kd::platform::plistString(info, kd::kIconRemovalKey).value_or(""))});
    // The looks sheet over the editor, opened from the inspector's looks controls, and the
    // results of the last batch brought back once the editor is on screen.
    kd::ModelLooks looksModel(model);
    kd::LookSheets lookSheets(looksModel, defaults, system.system().filePanels);
    panes.looks = [&](QWidget* parent) -> QWidget* {
      return new kd::LooksMenu(
          looksModel,
          [&lookSheets, parent](const kd::LookSheetRoute& route) { lookSheets.open(route, parent->window()); }, parent);
    };
    app.addEditorPart([&lookSheets](kd::EditorWindow& editor) {
      QTimer::singleShot(0, &editor, [&lookSheets, &editor] { lookSheets.reopen(&editor); });
    });
    // The AI account block: usage, status and the usage page's connection.
    panes.account.make = [&](QWidget* parent) -> QWidget* {
      return new kd::AccountRow(
          {.profile = [&model] { return model.profile(); },
           .product = [&inspectorModel] { return inspectorModel.product(); },
           .displayName =
               [&system](kd::Product product) {
                 return kd::displayName(product, system.system().installedApps, system.system().places);
               },
           // The sidebar's marks, read once from the installed applications.
           .mark = [&editorModel](kd::Product product) { return editorModel.productMark(product); },
           .reading = [&model](const QUuid& id) -> std::optional<kd::Reading> {
             const auto found = model.nativeRows().find(id);
             return found == model.nativeRows().end() ? std::nullopt : std::optional(found->second);
           },
           .status = [&model](const QUuid& id) -> std::optional<std::string> {
             const auto found = model.nativeStatus().find(id);
             return found == model.nativeStatus().end() ? std::nullopt : std::optional(found->second);
           },
           .connected =
               [&dashboards](const kd::LiveProfile& live) {
                 return dashboards.session(live.id, live.product).isConnected();
               },
           .refresh = [&model] { model.refresh(); },
           .connect = [&model](const kd::LiveProfile& live) { model.connectUsage(live); },
           .disconnect = [&model](const kd::LiveProfile& live) { model.disconnectUsage(live); },
           .open = [&model](const kd::LiveProfile& live) { model.openAccount(live); }},
          parent);
    };
    panes.account.refresh = [](QWidget* pane) { static_cast<kd::AccountRow*>(pane)->refresh(); };
    app.addEditorPart([&](kd::EditorWindow& editor) {
      auto* column = new kd::InspectorColumn(inspectorModel, artworkImport, panes);
      auto* actions = new kd::ActionBar(inspectorModel, [column, shown = stage, &chromeExample] {
        column->closeAllSections();
        shown->safariSamples().reset();
        chromeExample.stop();
      });
      QObject::connect(actions, &kd::ActionBar::removeLiveRequested, &editor, &kd::EditorWindow::confirmRemoval);
      editor.setInspector(column, actions);
      // A part of the icon clicked on the stage opens its section in the inspector; the
      // section opened last decides the stage's hint, sample badge and handles.
      QObject::connect(stage, &kd::PreviewStage::sectionRevealed, column, [column](const QString& title) {
        if (const auto section = kd::sectionNamed(title.toStdString())) column->revealSection(*section);
      });
      QObject::connect(column, &kd::InspectorColumn::sectionsChanged, stage, [column, shown = stage, &badgeAudition] {
        const std::vector<std::string>& open = column->openSections().titles();
        const std::optional<std::string> last = open.empty() ? std::nullopt : std::optional(open.back());
        // Opening "Badges" auditions its effect afresh.
        if (last == "Badges" && shown->lastSection() != last) badgeAudition.touch();
        shown->setLastSection(last);
      });
      // Another item starts with its sections closed, the idle Mail scene, no Chrome example
      // and no badge replay.
      QObject::connect(&editor, &kd::EditorWindow::selectedItemChanged, column,
                       [column, &mailPreview, &chromeExample, &badgeAudition] {
                         column->closeAllSections();
                         mailPreview.setMode("idle");
                         chromeExample.stop();
                         badgeAudition.endReplay();
                       });
    });
    // A music app's sidebar thumbnail is its live tile, never the sample album: the app's
    // icon while the player shows nothing.
    app.addEditorPart([&model](kd::EditorWindow& editor) {
      editor.sidebar().setLiveThumbnail(
          [&model](const kd::LocalApp& each, const QImage& still, QWidget* parent) -> QWidget* {
            if (!each.livePlayer() || each.showsOriginal == true) return nullptr;
            return new kd::PlayerPreview(still, false, model.playerEditor(each), 40, parent);
          });
    });
    // Share cards: snapshots drawn by the program's own renderers, shown over the editor
    // for the selected icon and in the "share-card" window for all of them.
    const kd::sharing::SnapshotRenderers snapshotRenderers = kd::shareRenderers({.renderers = renderers,
                                                                                 .system = system.system(),
                                                                                 .defaults = defaults,
                                                                                 .originals = productOriginals,
                                                                                 .stripWater = stripWater});
    kd::platform::DesktopFileSharing fileSharing;
    const auto cardServices = [&] {
      return kd::sharing::CreationCardServices{
          .defaults = defaults,
          .motion = system.system().desktop.motion,
          .clock = system.system().clock,
          .filePanels = system.system().filePanels,
          .fileSharing = fileSharing,
          .network = &network,
          .service = galleryService ? std::optional(QUrl(QString::fromStdString(*galleryService))) : std::nullopt,
          .rewards = &rewards,
          .badgeOverlay = kd::sharing::paintedBadgeOverlay(),
          .appIcon = QApplication::windowIcon().pixmap(512).toImage()};
    };
    app.addEditorPart([&](kd::EditorWindow& editor) {
      auto* share = new kd::EditorShare(editor, snapshotRenderers, cardServices());
      if (stage) share->follow(*stage, stageModel);
    });
    app.setShareCard([&]() -> QWidget* {
      auto* card =
          new kd::sharing::ShareCardView(kd::modelCollection(model, renderers), snapshotRenderers, cardServices(), {});
      for (const auto changed : {&kd::StoreCore::profilesChanged, &kd::StoreCore::localAppsChanged}) {
        QObject::connect(&model, changed, &card->cards(), &kd::sharing::ShareCardEditor::followSource);
      }
      return card;
    });
    app.setAppIconsPage([&] {
      return new kd::AppIconPicker(
          {defaults, rewards, ownIcon, {ownIcon, system.system().desktop.motion, system.system().clock}});
    });
    app.setAboutIcon([&] {
      return new kd::VelmoraIconPreview({ownIcon, system.system().desktop.motion, system.system().clock}, defaults,
                                        rewards, 80, true);
    });
    // The unlock celebration over the editor's corner, made after its other parts so it lies
    // above them; its button opens the App Icons page.
    app.addEditorPart([&](kd::EditorWindow& editor) {
      new kd::AppIconUnlockCelebration(
          rewards, {ownIcon, system.system().desktop.motion, system.system().clock},
          [&app] { app.openSettings(kd::SettingsPage::appIcons); }, &editor);
    });
    QObject::connect(&termination, &kd::TerminationSignals::received, &app, &kd::App::quit);
    QObject::connect(&instance, &kd::SingleInstance::activationRequested, &app, &kd::App::openEditor);
    app.launch();
    ownIcon.refreshDockAnimation();
    return QApplication::exec();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Kaleidrop cannot start: %s\n", error.what());
    return 1;
  }
}
