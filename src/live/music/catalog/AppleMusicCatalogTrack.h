// The track Music announces as it starts playing, turned into its page of the Apple Music
// web catalogue, and the look-up of that page's cover image through the catalogue's
// public oEmbed service. Nothing is kept or cached here.
#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QObject;

namespace kd {

struct AppleMusicCatalogTrack {
  // The Music process that announced the track.
  qint32 pid = 0;
  std::string title;
  std::string artist;
  std::string album;
  // Upper-cased hexadecimal; empty when Music sent none.
  std::string persistentID;
  // Seconds.
  double duration = 0;
  // The canonical catalogue page of the track's album or song.
  QUrl url;

  // The track of Music's announcement (its user information); none without a non-empty
  // "Name" or without a "Store URL" that catalogURL accepts.
  static std::optional<AppleMusicCatalogTrack> fromNotification(const QVariantMap& userInfo, qint32 pid,
                                                                const QString& region = systemRegion());

  // The catalogue page of a store link ("https://music.apple.com/<country>/<album|song>/<id>");
  // none for another host or a link without a usable identifier. A link without a
  // country takes `region`, else "us".
  static std::optional<QUrl> catalogURL(const QString& link, const QString& region = systemRegion());

  // Whether a track read from Music is this one: each non-empty piece given must equal
  // ours (the identifier in any letter case), an empty one on either side never differs.
  bool matches(const std::string& readId, const std::string& readTitle, const std::string& readArtist,
               const std::string& readAlbum) const;

  // Looks up the cover image of a catalogue page, at most two requests one after the
  // other (a song's page, then oEmbed for its album), and calls `done` on the main thread
  // with an https image URL in the artwork domain, or none for any failure (a request
  // that outlasts its time-out, 5 s for the page and 6 s for oEmbed times `timeScale`,
  // fails). `done` is not called once `context` is gone.
  static void coverURL(const QUrl& page, QNetworkAccessManager& network, QObject* context,
                       std::function<void(std::optional<QUrl>)> done, double timeScale = 1);

  // The user's region as a lower-case two-letter code; empty when the locale has none.
  static QString systemRegion();

  bool operator==(const AppleMusicCatalogTrack&) const = default;
};

}  // namespace kd
