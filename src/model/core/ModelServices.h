// What the Model is given when it is made: where its files live, the system it runs
// on and the objects of other rooms it reports to. Made by modelServices, for the
// program's store (ProgramStore) and for a test over a temporary folder and stand-ins.
#pragma once

#include <string>

namespace kd {

class AppIconRewards;
class ModelPresenters;
class UsageDashboards;
class UserDefaults;
class VelmoraIcon;
struct Renderers;
namespace platform {
class AppLauncher;
struct System;
}  // namespace platform

struct ModelServices {
  // The data folder "Metrigon"; made at start-up when missing.
  std::string dataFolder;
  UserDefaults& defaults;
  platform::System& system;
  ModelPresenters& presenters;
  AppIconRewards& rewards;
  VelmoraIcon& ownIcon;
  // The AI profiles' web usage sessions.
  UsageDashboards& dashboards;
  platform::AppLauncher& launcher;
  // The renderers of the floors above the artwork, for the icons the store exports and
  // hands on.
  const Renderers& renderers;
  // The program's own application, whose custom artwork stops its own Dock
  // animation; empty when the program runs from no application bundle.
  std::string ownBundlePath;
  // Every pause (the delayed saves) lasts its nominal time multiplied by this; tests
  // shorten them.
  double pauseScale = 1;
};

// The services of a store made over `owner`'s objects (the program's services, or the
// store tests' fixture), which name them `system`, `rewards`, `ownIcon`, `dashboards`,
// `launcher`, `renderers`, `ownBundlePath` and `pauseScale`. Both make their stores
// through here, so a new service is handed in at one place.
template <class Owner>
ModelServices modelServices(Owner& owner, ModelPresenters& presenters, UserDefaults& defaults,
                            const std::string& dataFolder) {
  return ModelServices{.dataFolder = dataFolder,
                       .defaults = defaults,
                       .system = owner.system,
                       .presenters = presenters,
                       .rewards = owner.rewards,
                       .ownIcon = owner.ownIcon,
                       .dashboards = owner.dashboards,
                       .launcher = owner.launcher,
                       .renderers = owner.renderers,
                       .ownBundlePath = owner.ownBundlePath,
                       .pauseScale = owner.pauseScale};
}

}  // namespace kd
