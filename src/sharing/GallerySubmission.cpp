/*
 * Turns one gallery submission into the bytes and the request that carry it, and finds the reason
 * in a failed answer. galleryBody() writes the text fields, then the poster, then the media, each
 * part opened by partHead() or filePartHead(). The boundary comes from the submission's id in both
 * the body and the request's content type, so galleryRequest() must get the id the fields hold, or
 * the receiver can't split the parts.
 */
#include "sharing/GallerySubmission.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace kd::sharing {
namespace {

constexpr int kGalleryTimeoutMs = 120'000;

QByteArray trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toUtf8(); }

QByteArray boundary(const GalleryFields& fields) { return "Kaleidrop-" + QByteArray::fromStdString(fields.id); }

QByteArray partHead(const QByteArray& boundary, const QByteArray& name) {
  return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"";
}

QByteArray filePartHead(const QByteArray& boundary, const QByteArray& name, const QByteArray& file,
                        const QByteArray& type) {
  return partHead(boundary, name) + "; filename=\"" + file + "\"\r\nContent-Type: " + type + "\r\n\r\n";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> galleryTextFields(const GalleryFields& fields) {
  const QByteArray credit = trimmed(fields.publicName);
  // A public name of spaces alone trims to an empty credit, and the profile is then sent as a part
  // with an empty value.
  return {
      {"consent", std::string(kGalleryConsent)},
      {"credit", credit.toStdString()},
      {"id", fields.id},
      {"kind", fields.collection ? "dock" : "icon"},
      {"profile", credit.isEmpty() ? std::string() : trimmed(fields.socialLink).toStdString()},
      {"title", trimmed(fields.title).toStdString()},
  };
}

QByteArray galleryBody(const GalleryFields& fields, const QByteArray& posterPng, const QByteArray& card, bool film) {
  const QByteArray b = boundary(fields);
  QByteArray body;
  // The 2048 bytes leave room for heads and texts; longer ones just make the array grow.
  body.reserve(posterPng.size() + card.size() + 2048);
  for (const auto& [name, value] : galleryTextFields(fields)) {
    body += partHead(b, QByteArray::fromStdString(name)) + "\r\n\r\n" + QByteArray::fromStdString(value) + "\r\n";
  }
  body += filePartHead(b, "poster", "preview.png", "image/png");
  body += posterPng;
  body += "\r\n" + filePartHead(b, "media", film ? "card.mp4" : "card.png", film ? "video/mp4" : "image/png");
  body += card;
  // The line break belongs to the delimiter, not to the card's bytes, and the two trailing dashes
  // close the body.
  body += "\r\n--" + b + "--\r\n";
  return body;
}

QNetworkRequest galleryRequest(const QUrl& service, const std::string& id) {
  QUrl url = service;
  url.setPath("/gallery/api/submit");
  QNetworkRequest request(url);
  request.setTransferTimeout(kGalleryTimeoutMs);
  request.setRawHeader("Content-Type", "multipart/form-data; boundary=Kaleidrop-" + QByteArray::fromStdString(id));
  return request;
}

std::string galleryFailureMessage(const QByteArray& body) {
  const QJsonDocument document = QJsonDocument::fromJson(body);
  // An answer that isn't a JSON object gives an empty object here, so it ends at the general
  // message.
  const QJsonValue error = document.object().value("error");
  if (document.isObject() && error.isString()) return error.toString().toStdString();
  return std::string(kGalleryUnfinished);
}

}  // namespace kd::sharing
