// The stand-in desktop's scripted app switcher ("switcher" in desktop.json): a Tab
// key-down with Command held shows its list as the Dock's last child, with its window;
// each further Tab selects the next button (Shift: the one before); Escape with Command,
// or any event without Command, takes the list and its window away.
#pragma once

#include "platform/DesktopState.h"
#include "platform/InputState.h"

#include <optional>

namespace kd::platform {

// The desktop after `event` when it opens, steps or closes the scripted app switcher;
// none when it leaves the switcher as it is. `sinceKeyDown` keeps the input state's last
// key-down across the change.
std::optional<DesktopState> switcherStep(const DesktopState& state, const InputEvent& event, double sinceKeyDown);

}  // namespace kd::platform
