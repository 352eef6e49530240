// Kaleidrop's entry point: one instance per user, one store, the shell around it.
#include "app/App.h"
#include "app/BundleInfo.h"
#include "app/ModelEditor.h"
#include "app/ModelInspector.h"
#include "app/ModelShell.h"
#include "app/ModelStage.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "artwork/compositor/Renderers.h"
#include "decorations/render/DressUpRenderers.h"
#include "decorations/views/DressUpControls.h"
#include "dock/DockBadge.h"
#include "dock/DockOverlayClock.h"
#include "dock/DockRendering.h"
#include "dock/NativeTile.h"
#include "dock/NativeTileContext.h"
#include "dock/PresenterServices.h"
#include "dock/views/OverlayWindow.h"
#include "dock/views/QtScreens.h"
#include "editor/ArtworkImport.h"
#include "editor/views/ActionBar.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/InspectorBindings.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/PreviewStage.h"
#include "editor/views/SelectionColumn.h"
#include "finish/LocalAppArtwork.h"
#include "live/ai/UsageDashboards.h"
#include "live/badges/views/BadgeInspector.h"
#include "live/browsers/render/SafariArtwork.h"
#include "live/finder/render/FinderFaceArtwork.h"
#include "live/mail/artwork/MailThemeFiles.h"
#include "live/mail/views/MailInspector.h"
#include "live/messages/DockMessagesTiles.h"
#include "live/messages/render/MessagesArtwork.h"
#include "live/messages/views/MessagesActivity.h"
#include "live/messages/views/MessagesInspector.h"
#include "model/DockPresenters.h"
#include "model/Model.h"
#include "platform/AutostartEntry.h"
#include "platform/AuxiliaryExecutable.h"
#include "platform/LinuxAppLauncher.h"
#include "platform/LinuxSystem.h"
#include "platform/MediaTime.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "settings/AppIconRewards.h"
#include "settings/dock/DockVelmoraIcon.h"
#include "settings/views/AppIconPicker.h"
#include "settings/views/AppIconUnlockCelebration.h"
#include "shaders/gating/ShaderPower.h"
#include "shaders/gating/ShaderVisibility.h"
#include "shaders/render/IconShaderScene.h"
#include "shaders/render/ShaderEngine.h"
#include "shaders/render/ShaderSceneCache.h"
#include "shaders/views/LiveShaderFrames.h"
#include "shaders/views/ShaderControls.h"
#include "water/WaterFrame.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QVBoxLayout>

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
    // The Original compass is the installed Safari icon, read when first drawn.
    kd::safari::setInstalledIconSource([&system] {
      const QString path = QString::fromStdString(system.system().places.fixedPath("/Applications/Safari.app"));
      const QString resolved = QFileInfo(path).canonicalFilePath();
      return system.system().installedApps.icon((resolved.isEmpty() ? path : resolved).toStdString(), 1024);
    });
    renderers.live.compassStill = [](const kd::SafariCompass& compass) { return kd::safari::still(compass); };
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
    kd::DockPresenters presenters(presenterServices);
    // One rewards store and one own icon, for the store, the shell and the settings.
    const kd::platform::PlistDictionary info = kd::readBundleInfo();
    QNetworkAccessManager network;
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
    kd::UsageDashboards dashboards;
    kd::platform::LinuxAppLauncher launcher;
    // The program runs from its build folder, not from an application bundle.
    kd::Model model(kd::ModelServices{.dataFolder = kd::platform::dataFolder(),
                                      .defaults = defaults,
                                      .system = system.system(),
                                      .presenters = presenters,
                                      .rewards = rewards,
                                      .ownIcon = ownIcon,
                                      .dashboards = dashboards,
                                      .launcher = launcher,
                                      .renderers = renderers,
                                      .ownBundlePath = {}});
    kd::ModelShell shell(model);
    kd::ModelEditor editorModel(model, renderers);
    const kd::platform::AutostartEntry login(kd::platform::autostartEntryFile(),
                                             QCoreApplication::applicationFilePath().toStdString());
    kd::App app(shell, editorModel, defaults, info, login, system.system().desktop, rendering.usesNativeTiles());
    QObject::connect(&app, &kd::App::communityProgressDue, &rewards, &kd::AppIconRewards::refreshCommunityProgress);
    QObject::connect(&app, &kd::App::iconUnlockPreviewRequested, &rewards, &kd::AppIconRewards::previewCelebration);
    kd::ModelStage stageModel(model, renderers);
    kd::PreviewStage* stage = nullptr;  // the open editor's, for the inspector to follow
    app.setStageFactory([&] {
      stage = new kd::PreviewStage(stageModel, defaults,
                                   {system.system().wallpaper, system.system().appearance, system.system().clock,
                                    system.system().desktop.motion});
      return stage;
    });
    // The editor's inspector column and action bar. Panes of other rooms plug in through
    // `panes`; one left unset hides its row.
    kd::ModelInspector inspectorModel(model, renderers, launcher);
    kd::ShaderGalleryRenderer shaderGallery;
    kd::InspectorPanes panes;
    panes.shaders.make = [&](QWidget* parent) -> QWidget* {
      const std::optional<kd::LocalApp> effectApp = inspectorModel.effectApp();
      if (!effectApp) return nullptr;
      return new kd::ShaderControls(
          *effectApp, kd::binding(inspectorModel, &kd::Style::iconShader),
          {.defaults = defaults,
           .view = {.clock = system.system().clock,
                    .motion = system.system().desktop.motion,
                    .onBattery = [&power] { return power.onBattery(); },
                    .pointer = [] { return QPointF(QCursor::pos()); }},
           .engine = kd::ShaderEngine::shared(),
           .gallery = shaderGallery,
           .composedIcon =
               [&renderers](const kd::LocalApp& each) { return kd::LocalAppArtwork(each, renderers).composedIcon(); },
           .startingArtwork =
               [&renderers](const kd::LocalApp& each) {
                 return kd::LocalAppArtwork(each, renderers).appearanceOriginal();
               }},
          parent);
    };
    panes.shaders.refresh = [&inspectorModel](QWidget* pane) {
      auto* controls = static_cast<kd::ShaderControls*>(pane);
      if (const std::optional<kd::LocalApp> effectApp = inspectorModel.effectApp()) controls->setApp(*effectApp);
      controls->refresh();
    };
    // The badge effect plays on the stage's sample badge by itself; the pane has no count.
    panes.badges.make = [&](QWidget* parent) -> QWidget* {
      return new kd::BadgeInspector(
          inspectorModel.badgeOptions(), std::nullopt, [] {}, badgeAlignment, system.system().desktop.motion, parent);
    };
    panes.badges.refresh = [](QWidget* pane) { static_cast<kd::BadgeInspector*>(pane)->refresh(); };
    // The stage does not follow an edited Mail animation yet, so the preview mode goes nowhere.
    panes.mail.make = [&](QWidget* parent) -> QWidget* {
      return new kd::MailInspector(inspectorModel.mailOptions(), {[] { return QString(); }, [](const QString&) {}},
                                   parent);
    };
    panes.mail.refresh = [](QWidget* pane) { static_cast<kd::MailInspector*>(pane)->refresh(); };
    // The bubble design over the activity, in one row.
    kd::DockMessagesActivity messagesActivity(dynamic_cast<kd::DockMessagesTiles&>(model.messagesTiles()));
    panes.messages.make = [&](QWidget* parent) -> QWidget* {
      auto* pane = new QWidget(parent);
      auto* layout = new QVBoxLayout(pane);
      layout->setContentsMargins(0, 0, 0, 0);
      for (const bool activity : {false, true}) {
        layout->addWidget(new kd::MessagesInspector(inspectorModel.messagesOptions(), messagesActivity, activity));
      }
      return pane;
    };
    panes.messages.refresh = [](QWidget* pane) {
      for (auto* section : pane->findChildren<kd::MessagesInspector*>()) section->refresh();
    };
    const auto sampleKey = [&inspectorModel](const kd::LocalApp& each) {
      return kd::SampleKey{each, inspectorModel.previewPercent(), inspectorModel.previewCountdown()};
    };
    panes.dressUp.make = [&](QWidget* parent) -> QWidget* {
      const std::optional<kd::LocalApp> effectApp = inspectorModel.effectApp();
      if (!effectApp) return nullptr;
      return new kd::DressUpControls(
          sampleKey(*effectApp), inspectorModel.profile() ? std::optional(inspectorModel.product()) : std::nullopt,
          kd::derivedBinding<kd::DressUp>(
              inspectorModel, [](const kd::Style& style) { return style.dressUp.value_or(kd::DressUp{}); },
              [](kd::Style& style, const kd::DressUp& dressUp) { style.dressUp = dressUp; }),
          {.sources = {
               .compassStill = renderers.live.compassStill,
               .messagesFrame = renderers.live.messagesAtRest,
               .artworkBeforeDressUp =
                   [&renderers](const kd::LocalApp& each) {
                     return kd::LocalAppArtwork(each, renderers).artworkBeforeDressUp();
                   },
               .base = [&renderers](const kd::LocalApp& each) { return kd::LocalAppArtwork(each, renderers).base(); }},
           .motion = system.system().desktop.motion,
           .clock = system.system().clock},
          parent);
    };
    panes.dressUp.refresh = [&inspectorModel, sampleKey](QWidget* pane) {
      auto* controls = static_cast<kd::DressUpControls*>(pane);
      if (const std::optional<kd::LocalApp> effectApp = inspectorModel.effectApp()) {
        controls->setSampleKey(sampleKey(*effectApp));
      }
      controls->refresh();
    };
    app.addEditorPart([&](kd::EditorWindow& editor) {
      auto* import = new kd::ArtworkImport(inspectorModel, system.system().filePanels, {}, &editor);
      auto* column = new kd::InspectorColumn(inspectorModel, *import, panes);
      auto* actions = new kd::ActionBar(inspectorModel, [column] { column->closeAllSections(); });
      QObject::connect(actions, &kd::ActionBar::removeLiveRequested, &editor, &kd::EditorWindow::confirmRemoval);
      editor.selectionColumn().setInspector(column, actions);
      // A part of the icon clicked on the stage opens its section in the inspector.
      QObject::connect(stage, &kd::PreviewStage::sectionRevealed, column, [column](const QString& title) {
        if (const auto section = kd::sectionNamed(title.toStdString())) column->revealSection(*section);
      });
    });
    app.setAppIconsPage([&] {
      return new kd::AppIconPicker(
          {defaults, rewards, ownIcon, {ownIcon, system.system().desktop.motion, system.system().clock}});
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
