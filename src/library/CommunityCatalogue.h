// The service's catalogue of community icons.
#pragma once

#include "library/LibraryIcon.h"
#include "library/LibraryRequest.h"

#include <functional>
#include <variant>

namespace kd {

// What the library sheet shows when the community icons cannot be had; the built-in
// ones stay usable.
inline constexpr const char* kCommunityUnavailable =
    "Community icons are unavailable. The bundled library is ready to use.";

// Asks the service for its catalogue; `done` gets the community icons, or for any
// failure (transport, status, an answer that does not decode) kCommunityUnavailable.
// Nothing is called after the returned reply is cancelled.
QNetworkReply* fetchCommunityIcons(const LibraryService& service,
                                   std::function<void(std::variant<std::vector<LibraryIcon>, QString>)> done);

}  // namespace kd
