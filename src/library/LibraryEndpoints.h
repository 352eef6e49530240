// The service's catalogue of community icons, an icon's artwork and a submission's status.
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

// Asks the service for a community icon's artwork; `done` gets its bytes exactly as
// sent when they open as an image under the import's limits, else the message to show.
QNetworkReply* fetchLibraryArtwork(const LibraryService& service, const std::string& id,
                                   std::function<void(std::variant<QByteArray, QString>)> done);

// Asks the service for the status of the submission sent with `token`; `done` gets it,
// or nothing for any failure (the receipt then keeps the status it had).
QNetworkReply* fetchSubmissionStatus(const LibraryService& service, const std::string& token,
                                     std::function<void(std::optional<std::string>)> done);

}  // namespace kd
