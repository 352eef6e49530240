/*
 * Requests the service's catalogue and hands the caller either the decoded icons or one fixed
 * message.
 */
#include "library/CommunityCatalogue.h"

namespace kd {

QNetworkReply* fetchCommunityIcons(const LibraryService& service,
                                   std::function<void(std::variant<std::vector<LibraryIcon>, QString>)> done) {
  QNetworkRequest request(service.endpoint("catalog"));
  request.setTransferTimeout(service.scaled(kLibraryTimeout));
  return libraryRequest(service.network, request, [done = std::move(done)](const LibraryAnswer& answer) {
    if (answer.cancelled) return;
    if (answer.body) {
      try {
        done(communityIcons(*answer.body));
        return;
      } catch (const JsonError&) {
      }
    }
    // Reached both when there is no body and when decoding throws, so the caller sees one message
    // for either.
    done(QString(kCommunityUnavailable));
  });
}

}  // namespace kd
