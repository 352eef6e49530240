// The gallery submission as it travels: the multipart body, written byte by byte
// because Qt's multipart writer lays parts out differently, the request that carries
// it, and the messages made of the gallery's answers.
#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QUrl>

#include <string>
#include <utility>
#include <vector>

namespace kd::sharing {

inline constexpr std::string_view kGalleryConsent =
    "You may feature this card in Vitrinelle on the website and in Kaleidrop.";
inline constexpr std::string_view kGalleryUnconfirmed = "The server didn’t confirm this submission. Please try again.";
inline constexpr std::string_view kGalleryUnfinished = "The upload couldn’t finish. Please try again.";
// An upload to the placeholder address this build carries (see platform/PlaceholderHost.h).
inline constexpr std::string_view kGalleryUnavailable = "Vitrinelle’s service isn’t available in this build.";

struct GalleryFields {
  std::string id;
  std::string title;
  std::string publicName;
  std::string socialLink;
  bool collection = false;
};

// The text parts, sorted by name: consent, credit, id, kind, profile, title. The texts
// are trimmed; without a public name the profile link is left out too.
std::vector<std::pair<std::string, std::string>> galleryTextFields(const GalleryFields& fields);

// The whole body with the boundary "Kaleidrop-<id>": the text parts, the poster
// "preview.png", then the card as "card.mp4" or "card.png".
QByteArray galleryBody(const GalleryFields& fields, const QByteArray& posterPng, const QByteArray& card, bool film);

// The POST to "/gallery/api/submit" on `service`, with its content type and a 120 s
// time-out.
QNetworkRequest galleryRequest(const QUrl& service, const std::string& id);

// What a failed answer says: its JSON object's "error" text, else that the upload
// couldn't finish.
std::string galleryFailureMessage(const QByteArray& body);

}  // namespace kd::sharing
