/*
 * Wraps three GET requests to the icon service. Each builds its address with `endpoint`, sets the
 * scaled time-out and gives `libraryRequest` a callback that turns the raw answer into what its
 * caller expects. A cancelled answer ends in that callback without reaching `done`. A JsonError
 * from decoding is caught there too, and becomes the same result as a failed request.
 */
#include "library/LibraryEndpoints.h"

#include "artwork/import/CustomIconError.h"
#include "artwork/import/ImportedImage.h"
#include "json/JsonFile.h"

#include <QBuffer>
#include <QImageReader>
#include <boost/json.hpp>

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
        // Leaves before the fallback below, which is shared by a missing body and one that did not
        // decode. An empty catalogue counts as success and arrives as an empty vector.
        return;
      } catch (const JsonError&) {
      }
    }
    done(QString(kCommunityUnavailable));
  });
}

QNetworkReply* fetchLibraryArtwork(const LibraryService& service, const std::string& id,
                                   std::function<void(std::variant<QByteArray, QString>)> done) {
  QNetworkRequest request(service.endpoint("icons/" + QString::fromStdString(id)));
  request.setTransferTimeout(service.scaled(kLibraryTimeout));
  // The cap passed at the end replaces the default of 4 MiB meant for JSON. Artwork past it comes
  // back as an answer without a body, so its error text goes to `done`.
  return libraryRequest(
      service.network, request,
      [done = std::move(done)](const LibraryAnswer& answer) {
        if (answer.cancelled) return;
        if (!answer.body) return done(answer.error);
        QBuffer buffer;
        buffer.setData(*answer.body);
        QImageReader reader(&buffer);
        // The decoded image serves only as a test and is dropped; the caller gets the untouched
        // bytes, so nothing is lost by encoding again.
        if (readImportedImage(reader).image.isNull()) {
          return done(QString::fromUtf8(CustomIconError(CustomIconError::Case::unreadable).what()));
        }
        done(*answer.body);
      },
      kMaxImportedFileBytes);
}

QNetworkReply* fetchSubmissionStatus(const LibraryService& service, const std::string& token,
                                     std::function<void(std::optional<std::string>)> done) {
  QNetworkRequest request(service.endpoint("status/" + QString::fromStdString(token)));
  request.setTransferTimeout(service.scaled(kLibraryTimeout));
  return libraryRequest(service.network, request, [done = std::move(done)](const LibraryAnswer& answer) {
    if (answer.cancelled) return;
    std::optional<std::string> status;
    if (answer.body) {
      try {
        const JsonValue value = parseJson(std::string_view(answer.body->constData(), answer.body->size()));
        const JsonObject* object = value.if_object();
        // The null test comes first because `value` may be an array or a plain value. One value
        // that is not text discards the whole answer: {"status":"x","n":1} yields no status.
        const bool allText = object && std::all_of(object->begin(), object->end(),
                                                   [](const auto& item) { return item.value().is_string(); });
        // `all_of` is true for an empty object, so {} gets this far and the key must be looked for
        // before `at`, which throws when it is missing. `get_string` relies on `allText`.
        if (allText && object->contains("status")) status = std::string(object->at("status").get_string());
      } catch (const JsonError&) {
      }
    }
    done(status);
  });
}

}  // namespace kd
