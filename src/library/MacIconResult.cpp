/*
 * Turns one search result into its shown texts, links and library entry, and fetches its artwork.
 * The texts build on one another: libraryIcon() takes its title and credit from byline() and
 * bylineURL(), which prefer the credit and fall back to the uploader. A download streams into a
 * temporary file shared by the reply's two handlers and the pool task, with a flag that tells the
 * handlers' own abort from other failures.
 */
#include "library/MacIconResult.h"

#include "artwork/import/CustomIcon.h"
#include "artwork/import/CustomIconError.h"
#include "artwork/import/ImportedImage.h"
#include "json/JsonFile.h"
#include "library/LibraryRequest.h"
#include "platform/RunOnPool.h"

#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <boost/json.hpp>

#include <memory>

namespace kd {

BOOST_DESCRIBE_STRUCT(MacIconResult, (), (name, credit, uploadedBy, usersName, creditURL, preview, artwork))

std::optional<QUrl> webURL(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().toLower() != "https" || url.host().isEmpty()) return std::nullopt;
  return url;
}

namespace {

std::optional<QUrl> webURL(const std::string& text) { return kd::webURL(QString::fromStdString(text)); }

}  // namespace

std::optional<QUrl> MacIconResult::profileURL() const { return webURL(uploadedBy); }

std::optional<std::string> MacIconResult::uploader() const {
  if (!usersName.empty()) return usersName;
  const std::optional<QUrl> profile = profileURL();
  if (!uploadedBy.empty() && !profile) return uploadedBy;
  if (profile && profile->hasFragment()) {
    const QStringList pieces = profile->fragment().split('/', Qt::SkipEmptyParts);
    if (!pieces.isEmpty()) return pieces.last().toStdString();
  }
  return std::nullopt;
}

std::string MacIconResult::byline() const {
  if (!credit.empty()) {
    const std::optional<QUrl> link = webURL(credit);
    return link ? link->host().toStdString() : credit;
  }
  const std::optional<std::string> who = uploader();
  return who ? "Uploaded by " + *who : "Creator unlisted";
}

// The first source present decides, even when it yields no link: an http creditURL gives nullopt
// and does not fall back to the credit or the profile.
std::optional<QUrl> MacIconResult::bylineURL() const {
  // An explicit credit link is opened too, so it must pass the same rule.
  if (creditURL) return webURL(creditURL->toString());
  if (!credit.empty()) return webURL(credit);
  return profileURL();
}

LibraryIcon MacIconResult::libraryIcon() const {
  const std::string by = byline();
  std::string title = name + " · " + by;
  const std::optional<std::string> who = uploader();
  // Without a credit the byline itself names the uploader, so the name is added only beside a
  // credit.
  if (!credit.empty() && who) title += " · Uploaded by " + *who;
  title += " · macOSicons";
  const std::optional<QUrl> link = bylineURL();
  return {.id = "macosicons-" + artwork.toString(QUrl::FullyEncoded).toStdString(),
          .name = title,
          .designer = by,
          .credit = link ? link->toString(QUrl::FullyEncoded).toStdString() : std::string(),
          .tags = {},
          .collection = "macOSicons"};
}

void encodeJson(JsonWriter& w, const MacIconResult& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, MacIconResult& v, DecodeContext& context) {
  decodeFields(j, v, context);
  // Addresses must be whole URLs as written, not text Qt would mend.
  for (const char* key : {"creditURL", "preview", "artwork"}) {
    // A missing or non-string value is skipped here, as decodeFields has dealt with it above.
    const JsonValue* value = j.as_object().if_contains(key);
    if (!value || !value->is_string()) continue;
    const boost::json::string& text = value->get_string();
    if (!QUrl(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode).isValid()) {
      throw JsonError("invalid URL \"" + std::string(text) + "\"");
    }
  }
}

QNetworkReply* downloadIconData(const MacIconResult& result, QNetworkAccessManager& network, const QString& folder,
                                std::function<void(std::variant<QByteArray, QString>)> done) {
  if (!webURL(result.artwork.toString())) {
    done(QString(kIconNotDownloaded));
    return nullptr;
  }
  // The handlers and the pool task share ownership, so the file outlives the reply while the image
  // is being decoded.
  auto file = std::make_shared<QTemporaryFile>(folder + "/kaleidrop-icon-XXXXXX");
  if (!file->open()) {
    done(QString(kIconNotDownloaded));
    return nullptr;
  }
  QNetworkRequest request(result.artwork);
  request.setTransferTimeout(static_cast<int>(kLibraryTimeout.count()));
  QNetworkReply* reply = network.get(request);
  auto failed = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, failed] {
    const QByteArray bytes = reply->readAll();
    if (*failed) return;
    if (file->size() + bytes.size() > kMaxImportedFileBytes || file->write(bytes) != bytes.size()) {
      *failed = true;
      // Aborting leads to the finished handler, which reads the flag, so the flag is set first.
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, file, failed, done = std::move(done)]() mutable {
    reply->deleteLater();
    // Every way out but the conversion removes the file before the caller hears of it.
    auto fail = [&file, &done](const QString& message) {
      file->remove();
      done(message);
    };
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (libraryRequestCancelled(reply)) {
      file->remove();
      return;
    }
    // The caller's own cancelling was handled above and an abort for size sets the flag, so what
    // is left here is the transfer time-out.
    if (reply->error() == QNetworkReply::OperationCanceledError && !*failed) return fail(kLibraryTimedOut);
    // Codes below ContentAccessDenied are connection and proxy errors, shown in Qt's words; a 404
    // lies above them and gets the general message further down.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied && !*failed) {
      return fail(reply->errorString());
    }
    const QByteArray rest = reply->readAll();
    // The last bytes count against the same limit. The flush is needed because the reader opens
    // the file by its name and would otherwise miss buffered data.
    if (*failed || status < 200 || status > 299 || file->size() + rest.size() > kMaxImportedFileBytes ||
        file->write(rest) != rest.size() || !file->flush()) {
      return fail(kIconNotDownloaded);
    }
    // The image is decoded on the pool; the answer comes back on this thread.
    platform::runOnPool(
        reply->parent() ? reply->parent() : reply->manager(),
        [file] {
          std::variant<QByteArray, QString> outcome = QString(kIconNotDownloaded);
          {
            // The inner block destroys the reader, and with it its hold on the file, before the
            // file is removed.
            QImageReader reader(file->fileName());
            // The temporary name has no image suffix, so the bytes alone decide the format; a JPEG
            // keeps the message set above.
            reader.setDecideFormatFromContent(true);
            const QByteArray format = reader.format();
            if (format == "icns" || format == "png") {
              try {
                outcome = CustomIcon::png(reader);
              } catch (const CustomIconError& error) {
                outcome = QString::fromUtf8(error.what());
              }
            }
          }
          file->remove();
          return outcome;
        },
        [done = std::move(done)](const std::variant<QByteArray, QString>& outcome) { done(outcome); });
  });
  return reply;
}

}  // namespace kd
