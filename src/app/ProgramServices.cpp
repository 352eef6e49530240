/*
 * Builds the services in the order the header declares them and wraps platform objects in small
 * callbacks, such as the pointer, the clock and the battery state, which later members are handed.
 * Many callbacks capture this and read the member when called, so they give the present state but
 * must not outlive the object. The constructor body then fills the renderer table from artwork and
 * passes that are built after the table itself. The destructor stops the readers' work before the
 * members go, or ends the process if that fails.
 */
#include "app/ProgramServices.h"

#include "app/AppLog.h"
#include "app/BundleInfo.h"
#include "decorations/render/DressUpRenderers.h"
#include "dock/native/NativeTile.h"
#include "dock/views/OverlayWindow.h"
#include "live/ai/codex/NativeUsage.h"
#include "live/ai/live/ProductInstallation.h"
#include "live/browsers/render/ChromeOrb.h"
#include "live/browsers/render/SafariArtwork.h"
#include "live/mail/artwork/MailThemeFiles.h"
#include "live/messages/records/MessagesOptions.h"
#include "platform/AuxiliaryExecutable.h"
#include "platform/MediaTime.h"
#include "platform/Paths.h"
#include "platform/Workspace.h"
#include "platform/desktop/AppSymbol.h"
#include "platform/desktop/PrimaryScreenOrigin.h"
#include "shaders/render/ShaderEngine.h"
#include "water/WaterFrame.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QPixmap>

#include <cstdlib>
#include <memory>

namespace kd {
namespace {

// The application object must exist by now, because QCoreApplication::arguments() has nothing to
// return without it. The flag must match a whole argument, case included:
// "--switcher-lab-fresh-layout=1" does not count.
dock::OverlayServices overlayServices(platform::System& system, dock::QtScreens& screens,
                                      dock::DockBadgeAlignment& badgeAlignment, UserDefaults& defaults) {
  return {.desktop = system.desktop,
          .clock = system.clock,
          .screens = screens,
          .badgeAlignment = badgeAlignment,
          .makeWindow = dock::OverlayWindow::maker(system.compositing),
          .switcherLayouts = &defaults,
          .freshSwitcherLayout = QCoreApplication::arguments().contains(QStringLiteral("--switcher-lab-fresh-layout"))};
}

// A missing address stays missing. One that is present but malformed still gives a filled
// optional, holding an invalid QUrl, so having a value here does not prove that the address can be
// used.
std::optional<QUrl> serviceURL(const std::optional<std::string>& address) {
  return address ? std::optional(QUrl(QString::fromStdString(*address))) : std::nullopt;
}

// Keeps its own copy of the water, so that a render still running on Qt's pool at quit
// touches nothing of the services.
RenderStrip stripRenderer(StripWater water) {
  return [water = std::move(water)](const QImage& base, const Style& style, std::optional<double> used, bool thinking,
                                    std::optional<Product> product, double tilt,
                                    const std::optional<WeeklyCountdown>& countdown, int side,
                                    const std::stop_token& stop) {
    // The side comes as a plain int and is cast without a range check, so callers must pass the
    // number of a ThinkingStrip::Surface. The stop token goes through unchanged, leaving it to the
    // render to heed it.
    return renderThinkingStrip(base, style, used, thinking, product, tilt, countdown,
                               static_cast<ThinkingStrip::Surface>(side), water, stop);
  };
}

}  // namespace

// Members are initialised in the header's order, whatever the order of this list. Those absent
// here, such as readers, screens, network and ownArtwork, are default-constructed in their
// declared place, which must stay ahead of the members that take them: screens before
// overlayClock, network before playerFeeds and rewards. The pointer adds the primary screen's
// origin to the reading: with an origin of (1920, 0), a reading of (10, 20) becomes (1930, 20).
ProgramServices::ProgramServices()
    : defaults(platform::defaultsFile()),
      linuxSystem(readers),
      system(linuxSystem.system()),
      info(readBundleInfo()),
      // The desktop's one shared reading, back in Qt's global coordinates.
      pointer([this] { return system.desktop.input.pointer() + QPointF(platform::primaryScreenOrigin()); }),
      now([this] { return system.clock.mediaTime(); }),
      reduceMotion([this] { return system.desktop.motion.reduceMotion(); }),
      openURL([this](const std::string& url) { system.desktop.workspace.openURL(url); }),
      rendering(KDNativeTileSupported(), defaults),
      shaderVisibility(system.desktop.accessibility, system.desktop.runningApplications, system.desktop.dockLayout,
                       screenBounds, system.clock),
      animationSurfaces(shaderVisibility, system.desktop.input, system.desktop.trust),
      surfaceVisible([this](double at) { return animationSurfaces.animationSurfaceVisible(at); }),
      nativeTiles{.rendering = rendering,
                  .toolPath = platform::auxiliaryExecutable("Ostrenel"),
                  .now = platform::mediaTime,
                  .surfaceVisible = surfaceVisible,
                  .open = KDNativeTileOpen,
                  .draw = KDNativeTileDraw,
                  .close = KDNativeTileClose},
      power(system.clock, system.places.fixedPath("/sys/class/power_supply")),
      onBattery([this] { return power.onBattery(); }),
      renderers{.waterFrame = waterFrame},
      messagesArtwork(MessagesArtwork::installed(system.installedApps, system.places)),
      finderArtwork(FinderFaceArtwork::installed(system.installedApps, system.places)),
      shaderViews{.clock = system.clock, .motion = system.desktop.motion, .onBattery = onBattery, .pointer = pointer},
      finishRenderers(shaderViews),
      badgeAlignment(defaults),
      overlayClock(overlayServices(system, screens, badgeAlignment, defaults)),
      presenterServices{.system = system,
                        .nativeTiles = nativeTiles,
                        .rendering = rendering,
                        .defaults = defaults,
                        .renderers = renderers,
                        .overlayClock = overlayClock},
      stripWater{.frame = waterFrame, .lightSource = underwaterLightSource},
      dashboards(DashboardServices{
          .defaults = defaults,
          .clock = system.clock,
          .storageRoot = usageStorageRoot(),
          .appIcon = [this](const QUrl& app,
                            int side) { return system.installedApps.icon(app.toLocalFile().toStdString(), side); }}),
      activityDetector(system.desktop.accessibility, system.clock),
      waterMotion(system.motion, system.clock),
      sensorClients([this] { waterMotion.start(); }, [this] { waterMotion.stop(); }),
      productOriginals(ProductOriginals::installed(system.installedApps, system.places)),
      productIcon([this](Product product) { return productBase(product, system.installedApps, system.places); }),
      assistantParts{.detect = [this](const ActivityQuestion& question) { return activityDetector.answer(question); },
                     .renderStrip = stripRenderer(stripWater),
                     .codexReading = NativeUsage::codexReader(readers),
                     .dashboards = dashboards,
                     .originals = productOriginals,
                     .sensor = sensorClients,
                     .roll = [this] { return waterMotion.roll(); }},
      standInEvents(system.desktop.automation),
      playerEvents(standInEvents, QDBusConnection::sessionBus()),
      playerFeeds({.applications = system.desktop.runningApplications,
                   .events = playerEvents,
                   .motion = system.desktop.motion,
                   .clock = system.clock,
                   .network = network,
                   .notifications = linuxSystem.notifications()}),
      galleryService(platform::plistString(info, kGalleryServiceKey)),
      rewards(defaults, {.network = &network,
                         .service = serviceURL(galleryService),
                         .library = serviceURL(platform::plistString(info, kLibraryServiceKey)),
                         .clock = &system.clock,
                         .bundleIdentifier = platform::plistString(info, kBundleIdentifierKey).value_or("")}),
      ownIcon(
          {.defaults = defaults,
           .rewards = rewards,
           .clock = system.clock,
           .motion = system.desktop.motion,
           .tile = linuxSystem.ownTile(),
           .surfaceVisible = surfaceVisible,
           .setWindowIcon = [](const QImage& image) { QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image))); },
           .engine = ShaderEngine::shared(),
           .artwork = ownArtwork}),
      ownBundlePath(ownApplicationPath(system.installedApps, info)),
      ownTileOverlay(overlayClock, linuxSystem.ownTile(), ownBundlePath,
                     [this] { return linuxSystem.dockSource() != platform::DockSource::none; }) {
  // The decorations animated over live frames, with the pointer, the clock and the motion
  // preferences of this machine.
  renderers.decorationOverlay = dressUpOverlay({.pointer = pointer,
                                                .now = now,
                                                .reduceMotion = reduceMotion,
                                                .lowPowerMode = [this] { return system.desktop.motion.lowPowerMode(); },
                                                .onBattery = onBattery});
  // The live entries and the finish passes rest on messagesArtwork, finderArtwork and
  // finishRenderers, all declared after renderers. They are therefore added here, once every
  // member exists, and not in the table's own initialiser.
  fillLiveRenderers();
  finishRenderers.addTo(renderers);
}

// This body runs before any member is destroyed. Members go in reverse order, so linuxSystem would
// be freed before readers, under any reading still at work. When stop() returns true within the
// 1500 ms grace, the normal destruction follows.
ProgramServices::~ProgramServices() {
  // Freeing the services under a reading that outlived its time would be worse than
  // ending here: the store has been saved and the native tiles closed by now.
  if (!readers.stop(kQuitGrace)) {
    qCWarning(appLog, "A reading did not end in time; the program ends without cleaning up");
    // _Exit runs no destructors and no atexit handlers, so nothing is freed under the running
    // reading, and the warning has to be logged before it. Status 0 makes this end look like an
    // ordinary quit to whoever started the program.
    std::_Exit(0);
  }
}

void ProgramServices::fillLiveRenderers() {
  // The palette is set through a free function and not through the renderer table. Doing it during
  // construction puts it ahead of the model, since ProgramStore takes finished services.
  setMessagesPalette(messagesArtwork.palette());
  renderers.live.messagesAtRest = [this](const MessagesOptions& options) {
    // Rest is the moving picture with a lift and a stretch of 0, so both entries share one render
    // path and the still matches the animation's starting pose.
    return messagesArtwork.render(options.artwork(), 0, 0);
  };
  renderers.live.messagesBubbles = [this](const BubbleStyle& style, double lift, double stretch) {
    return messagesArtwork.render(style, lift, stretch);
  };
  // A theme without an idle source gives an empty byte array, so whoever calls this must take
  // empty to mean that there is none.
  renderers.live.mailIdleSource = [](MailTheme theme) { return idleSource(theme).value_or(QByteArray()); };
  // The Original compass is the installed Safari icon, read when first drawn; without
  // Safari it is the generic application symbol, as the desktop shows a missing app.
  safari::setInstalledIconSource([this] {
    // This callback is handed to the safari code instead of being kept in renderers, yet it
    // captures this, so it may be called only while the services live.
    return platform::installedIcon(system.installedApps, system.places.fixedPath("/Applications/Safari.app"), 1024);
  });
  renderers.live.compassStill = [](const SafariCompass& compass) { return safari::still(compass); };
  renderers.live.chromeOrb = [](const QImage& artwork) {
    // The orb is built once per artwork, and the returned function only asks it for the image at a
    // given time. Copies of that function share the one orb through the shared_ptr: asking two
    // copies for times 0 and 0.5 builds nothing anew. The orb is const, so no caller can change it
    // for another.
    auto orb = std::make_shared<const ChromeOrb>(artwork);
    return [orb](double time) { return orb->image(time); };
  };
  renderers.live.finderStill = [this](const FinderFace& face, const FinderPose& pose, int side,
                                      const QImage& background) {
    // The side and the pose change places between this entry's parameters and still()'s.
    return finderArtwork.still(face, side, pose, background);
  };
}

}  // namespace kd
