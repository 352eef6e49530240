/*
 * Reads and writes the part of a `DressUp` record that belongs to a given accessory. Both
 * functions first ask whether the accessory is a kind of foliage, which lives in a shared set, and
 * otherwise switch to its own flag. An unset optional flag reads as off.
 */
#include "decorations/views/Accessory.h"

#include <optional>

namespace kd {
namespace {

// The lookup goes by label, so a foliage tile's label must stay equal to that of its `Foliage`
// case; otherwise the tile falls through to the switches, where it reads as off and can't be set.
std::optional<Foliage> foliageKind(Accessory accessory) {
  // A foliage tile and the foliage kind of the same label are one and the same.
  return enumFromRaw<Foliage>(rawValue(accessory));
}

}  // namespace

bool enabled(Accessory accessory, const DressUp& settings) {
  if (const std::optional<Foliage> kind = foliageKind(accessory))
    return settings.foliage && settings.foliage->contains(*kind);
  switch (accessory) {
    case Accessory::none:
      return !settings.active();
    case Accessory::lights:
      return settings.lights;
    case Accessory::eyes:
      return settings.eyes;
    case Accessory::snow:
      return settings.snow.value_or(false);
    case Accessory::construction:
      return settings.construction.value_or(false);
    case Accessory::snowCap:
      return settings.snowCap.value_or(false);
    case Accessory::confetti:
      return settings.confetti.value_or(false);
    case Accessory::laurels:
    case Accessory::ivy:
    case Accessory::pine:
      break;
  }
  return false;
}

void set(Accessory accessory, bool on, DressUp& settings) {
  if (const std::optional<Foliage> kind = foliageKind(accessory)) {
    std::set<Foliage> foliage = settings.foliage.value_or(std::set<Foliage>{});
    if (on) {
      foliage.insert(*kind);
    } else {
      foliage.erase(*kind);
    }
    settings.foliage = foliage.empty() ? std::nullopt : std::optional(std::move(foliage));
    return;
  }
  switch (accessory) {
    case Accessory::none:
      // Only accessories that are on are touched, because turning one off would store false in a
      // flag that was unset. Skipping `none` keeps the recursion one level deep.
      for (const EnumCase<Accessory>& c : kAccessoryCases)
        if (c.value != Accessory::none && enabled(c.value, settings)) set(c.value, false, settings);
      return;
    case Accessory::lights:
      // A fresh string of lights hangs around the corner; an edited or re-hung wire keeps
      // the drape it was edited in.
      if (on && !settings.drape && !settings.hasWireEdits() && settings.hanging == 0)
        settings.drape = LightDrape::edges;
      // Turning the lights off leaves the drape in place, so turning them on again doesn't choose
      // a new one.
      settings.lights = on;
      return;
    case Accessory::eyes:
      settings.eyes = on;
      return;
    case Accessory::snow:
      settings.snow = on;
      return;
    case Accessory::construction:
      settings.construction = on;
      return;
    case Accessory::snowCap:
      settings.snowCap = on;
      return;
    case Accessory::confetti:
      settings.confetti = on;
      return;
    case Accessory::laurels:
    case Accessory::ivy:
    case Accessory::pine:
      return;
  }
}

}  // namespace kd
