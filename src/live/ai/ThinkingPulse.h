// The per-application switches that let an answering Claude or Cursor start the
// thinking animation; on unless the user turned them off.
#pragma once

#include "platform/UserDefaults.h"

namespace kd {

inline constexpr DefaultsKey<bool> kClaudeThinkingPulse{"claudeThinkingPulse", true};
inline constexpr DefaultsKey<bool> kCursorThinkingPulse{"cursorThinkingPulse", true};

}  // namespace kd
