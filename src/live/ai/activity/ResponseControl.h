// Whether Claude or Cursor is answering, told from outside by walking the application's
// accessibility tree for the control that stops the answer (or Claude's own streaming
// markers). Both probes block while the application answers, so they run off the main
// thread; they keep no state, so calls for different applications may overlap.
#pragma once

#include "platform/Accessibility.h"
#include "platform/UserDefaults.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kd {

enum class ResponseControl { claude, cursor };

// The stop button's title.
std::string_view rawValue(ResponseControl control);
// The client whose stop button has exactly this title.
std::optional<ResponseControl> responseControl(std::string_view title);
// The per-client switch of the thinking animation.
const DefaultsKey<bool>& preference(ResponseControl control);
// The client's name as the user sees it.
std::string_view clientName(ResponseControl control);

// The code of reading the application's windows (success: 0); not trusted, or an
// application that does not answer within 0.15 s, gives another.
platform::AXError windowAccess(platform::Accessibility& accessibility, std::int32_t pid);
// Whether the application with `pid` is generating an answer now. An unreadable tree
// answers false.
bool working(ResponseControl control, platform::Accessibility& accessibility, std::int32_t pid);

}  // namespace kd
