/*
 * Turns the contribution form and its artwork into a JSON request and judges the service's answer.
 * The artwork is reduced to a thumbnail first, so an unreadable image ends the attempt before a
 * request is made. The token ties request and answer together: it goes out in the body and must
 * come back unchanged. Storing a confirmed receipt is a separate step, which submitting does not
 * take.
 */
#include "library/Contribution.h"

#include "artwork/compositor/PngData.h"
#include "artwork/import/CustomIconError.h"
#include "artwork/import/ImportedImage.h"
#include "json/JsonFile.h"
#include "json/JsonWriter.h"
#include "library/LibraryIcon.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace kd {

std::string_view trimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // For blank text the position is npos, and substr would throw out_of_range.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> splitContributionTags(std::string_view text) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  // The start may equal the size for one last, empty piece: "a," gives "a", then start and comma
  // are both 2, nothing is added, and start becomes 3.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) tags.emplace_back(trimBlanks(text.substr(start, comma - start)));
    start = comma + 1;
  }
  return tags;
}

QByteArray contributionThumbnail(const QByteArray& artwork) {
  QBuffer buffer;
  buffer.setData(artwork);
  QImageReader reader(&buffer);
  QImage image = readImportedImage(reader).image;
  if (image.isNull()) throw CustomIconError(CustomIconError::Case::unreadable);
  constexpr int kSide = 512;
  // The longer side decides, and the ratio is kept: 2048 by 1024 becomes 512 by 256, while 300 by
  // 200 stays as it is.
  if (std::max(image.width(), image.height()) > kSide) {
    image = image.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QByteArray png = pngData(image);
  if (png.isEmpty()) throw CustomIconError(CustomIconError::Case::unreadable);
  return png;
}

QByteArray contributionBody(const ContributionFields& fields, const QByteArray& thumbnail, const QString& token) {
  JsonWriter w;
  w.beginObject();
  w.key("name");
  w.string(fields.name);
  w.key("designer");
  w.string(fields.designer);
  w.key("credit");
  w.string(fields.credit);
  w.key("tags");
  encodeJson(w, splitContributionTags(fields.tags));
  w.key("rights");
  w.string("owner-distribute-v1");
  w.key("png");
  w.base64(thumbnail);
  w.key("receipt");
  w.string(token.toStdString());
  w.endObject();
  return QByteArray::fromStdString(w.text());
}

std::variant<SubmissionReceipt, QString> confirmedReceipt(const QByteArray& answer, const QString& token,
                                                          const std::string& name) {
  SubmissionReceipt receipt;
  try {
    receipt = decodeJsonText<SubmissionReceipt>(std::string_view(answer.constData(), answer.size()));
  } catch (const JsonError& error) {
    return QString::fromUtf8(error.what());
  }
  // The token and status must match exactly, letter case included; the id only has to have the
  // form of a UUID.
  if (receipt.receipt != token.toStdString() || !isUuidText(receipt.id) ||
      (receipt.status != "pending" && receipt.status != "approved")) {
    return QString(kContributionUnconfirmed);
  }
  // Set after decoding, so the typed name replaces whatever decoding left there.
  receipt.name = name;
  return receipt;
}

QNetworkReply* submitContribution(const LibraryService& service, const QByteArray& artwork,
                                  const ContributionFields& fields, const QString& token,
                                  std::function<void(std::variant<SubmissionReceipt, QString>)> done) {
  QByteArray thumbnail;
  try {
    thumbnail = contributionThumbnail(artwork);
  } catch (const CustomIconError& error) {
    // Here `done` runs before this function returns, so a caller must be ready for it before it
    // has the null result.
    done(QString::fromUtf8(error.what()));
    return nullptr;
  }
  QNetworkRequest request(service.endpoint("submissions"));
  request.setTransferTimeout(service.scaled(kLibraryTimeout));
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  // The callback keeps its own copies of the token and name, because the answer can arrive after
  // the caller's fields are gone.
  return libraryRequest(
      service.network, request,
      [token, name = fields.name, done = std::move(done)](const LibraryAnswer& answer) {
        if (answer.cancelled) return;
        if (!answer.body) return done(answer.error);
        done(confirmedReceipt(*answer.body, token, name));
      },
      kLibraryJsonBytes, contributionBody(fields, thumbnail, token));
}

std::vector<SubmissionReceipt> rememberSubmission(UserDefaults& defaults, const SubmissionReceipt& receipt) {
  std::vector<SubmissionReceipt> saved = SubmissionReceipt::saved(defaults);
  // Removing before inserting keeps one entry per id and moves a renewed one to the front: B, A
  // with a new A becomes A, B.
  std::erase_if(saved, [&](const SubmissionReceipt& old) { return old.id == receipt.id; });
  saved.insert(saved.begin(), receipt);
  SubmissionReceipt::save(defaults, saved);
  return saved;
}

}  // namespace kd
