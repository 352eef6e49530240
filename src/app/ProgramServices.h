// The first of the program's assembly units: the services every later part is handed,
// made in this order. The system and the user defaults; whether the Dock or the switcher
// shows an animation and how native tiles draw; the renderers of the floors above the
// artwork; the one overlay clock and the presenters' services; the AI products' usage
// pages, detectors and installed icons; the one network manager and the players' feeds;
// the rewards and the program's own icon. Everything lives as long as this object; the
// readers' threads end first.
#pragma once

#include "app/FinishRenderers.h"
#include "artwork/compositor/Renderers.h"
#include "artwork/compositor/StyleArtwork.h"
#include "dock/native/DockRendering.h"
#include "dock/native/NativeTileContext.h"
#include "dock/native/PresenterServices.h"
#include "dock/overlay/DockBadge.h"
#include "dock/overlay/DockOverlayClock.h"
#include "dock/views/QtScreens.h"
#include "live/ai/activity/ActivityDetector.h"
#include "live/ai/dock/AssistantTileParts.h"
#include "live/ai/dock/SensorClients.h"
#include "live/ai/live/AssistantApp.h"
#include "live/ai/strip/ThinkingStripRender.h"
#include "live/ai/web/WebUsageDashboards.h"
#include "live/finder/render/FinderFaceArtwork.h"
#include "live/messages/render/MessagesArtwork.h"
#include "live/music/feed/LivePlayerFeed.h"
#include "platform/LinuxAppLauncher.h"
#include "platform/PlistValue.h"
#include "platform/ReaderPools.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/MprisAppleEvents.h"
#include "platform/widgets/LinuxSystem.h"
#include "settings/AppIconRewards.h"
#include "settings/dock/DockVelmoraIcon.h"
#include "shaders/gating/ShaderPower.h"
#include "shaders/gating/ShaderVisibility.h"
#include "shaders/views/IconShaderView.h"
#include "water/motion/WaterMotion.h"

#include <QNetworkAccessManager>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace kd {

struct ProgramServices {
  ProgramServices();
  // Stops the readers' work before anything it uses goes: what waits is dropped, what
  // runs has kQuitGrace to end.
  ~ProgramServices();
  ProgramServices(const ProgramServices&) = delete;
  ProgramServices& operator=(const ProgramServices&) = delete;

  UserDefaults defaults;
  platform::ReaderPools readers;
  platform::LinuxSystem linuxSystem;
  platform::System& system;
  // The bundled information: the services' addresses and the program's identifier.
  const platform::PlistDictionary info;
  // The program's pointer, clock, motion settings and power, named once for every part
  // that follows them.
  const std::function<QPointF()> pointer;
  const std::function<double()> now;
  const std::function<bool()> reduceMotion;
  // Opens a system address through the desktop's workspace.
  const std::function<void(const std::string& url)> openURL;
  const DockRendering rendering;
  // Whether the Dock or the app switcher may show an animation; native tiles take their
  // frames less often while neither does.
  ShaderVisibility shaderVisibility;
  AnimationSurfaces animationSurfaces;
  const std::function<bool(double now)> surfaceVisible;
  const NativeTileContext nativeTiles;
  // Whether this machine runs on battery, read by the animated shaders and decorations.
  ShaderPower power;
  const std::function<bool()> onBattery;
  // The renderers of the floors above the artwork, handed to the compositor and the
  // finished icon; each one left unset draws nothing over the picture under it.
  Renderers renderers;
  // The installed Messages icon is measured before the app list is first read, so
  // stored Messages options decode with its colours.
  const MessagesArtwork messagesArtwork;
  const FinderFaceArtwork finderArtwork;
  // The live finish runs its shader through an off-screen shader view.
  const ShaderViewServices shaderViews;
  // The shader and decoration passes every surface draws an app's icon with.
  FinishRenderers finishRenderers;
  // One clock drives every overlay panel over the Dock's tiles.
  dock::QtScreens screens;
  dock::DockBadgeAlignment badgeAlignment;
  dock::DockOverlayClock overlayClock;
  const PresenterServices presenterServices;
  // Thinking strips draw their water through the water room's renderers.
  const StripWater stripWater;
  // Claude's and Cursor's usage pages, each profile signed in apart.
  WebUsageDashboards dashboards;
  // The AI tiles: the detectors answer whether an application responds; the chat
  // product's usage comes from the Codex tool of its bundle.
  ActivityDetector activityDetector;
  WaterMotion waterMotion;
  SensorClients sensorClients;
  // The AI products' installed icons, read once for the tiles, the editor and the share card.
  const ProductOriginals productOriginals;
  const ProductIcon productIcon;
  const AssistantTileParts assistantParts;
  // The program's one network manager for the web services it talks to.
  QNetworkAccessManager network;
  // One now-playing feed per music player, shared by its tiles, editor and inspector.
  // Players publishing MPRIS on the session bus are read there; the others through the
  // stand-in Apple events.
  platform::StandInAppleEvents standInEvents;
  platform::MprisAppleEvents playerEvents;
  LivePlayerFeeds playerFeeds;
  // One rewards store and one own icon, for the store, the shell and the settings.
  const std::optional<std::string> galleryService;
  AppIconRewards rewards;
  AppIconArtwork ownArtwork;
  DockVelmoraIcon ownIcon;
  platform::LinuxAppLauncher launcher;
  // The program's own application, whose custom artwork stops its own Dock animation.
  const std::string ownBundlePath;
  // The store's pauses last their nominal time.
  static constexpr double pauseScale = 1;
  // How long the readers' running work has at quit; each kind heeds the stop or ends
  // sooner by its own time-out.
  static constexpr std::chrono::milliseconds kQuitGrace{1500};

 private:
  void fillLiveRenderers();
};

}  // namespace kd
