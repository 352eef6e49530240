// Whether an AI product's Dock icon animates while its application responds: one switch
// per product in the user defaults, on while unset. The inspector writes them; the AI
// live icon reads them.
#pragma once

#include "live/ai/product/Product.h"
#include "platform/UserDefaults.h"

namespace kd {

inline constexpr DefaultsKey<bool> kAnimateClaude{"claudeThinkingPulse", true};
inline constexpr DefaultsKey<bool> kAnimateCursor{"cursorThinkingPulse", true};

// The switch of a product; Claude's for any product but Cursor.
inline const DefaultsKey<bool>& thinkingPulseKey(Product product) {
  return product == Product::cursor ? kAnimateCursor : kAnimateClaude;
}

}  // namespace kd
