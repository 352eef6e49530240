// The accessory tiles of the decorations inspector, in grid order, and what turning one
// on or off does to a DressUp record. Each case's raw value is its tile's label.
#pragma once

#include "decorations/DressUp.h"
#include "json/EnumCases.h"

#include <span>

namespace kd {

enum class Accessory { none, lights, eyes, snow, construction, snowCap, laurels, ivy, pine, confetti };
constexpr EnumCase<Accessory> kAccessoryCases[] = {
    {Accessory::none, "None"},
    {Accessory::lights, "String Lights"},
    {Accessory::eyes, "Eyes"},
    {Accessory::snow, "Snow Globe"},
    {Accessory::construction, "Under Construction"},
    {Accessory::snowCap, "Snow Cap"},
    {Accessory::laurels, "Laurels"},
    {Accessory::ivy, "Ivy"},
    {Accessory::pine, "Pine"},
    {Accessory::confetti, "Confetti"},
};
constexpr std::span<const EnumCase<Accessory>> enumCases(Accessory) { return kAccessoryCases; }

// Whether the tile shows "on" for `settings`; "None" is on while nothing is active.
bool enabled(Accessory accessory, const DressUp& settings);

// Turns `accessory` on or off in `settings`. Optional flags turned off are stored as
// false; an emptied foliage set becomes unset. Turning the lights on in a record with no
// drape, no wire edits and no re-hang stores the "Corner Wrap" drape. "None" ignores `on`
// and turns off whatever is on.
void set(Accessory accessory, bool on, DressUp& settings);

}  // namespace kd
