/*
 * Turns Music's announcement of a track into a canonical catalogue page, and finds the cover of
 * such a page over the network. fromNotification checks the announced values and hands the store
 * link to catalogURL, which rebuilds it from country, kind and identifier, so links that differ
 * just in title, host or letter case compare equal. coverURL sends an album straight to askOEmbed;
 * for a song it first runs readSongPage, which searches the page's head for the album and passes
 * that on to askOEmbed. Both steps are asynchronous and tied to the caller's context object, whose
 * end silences `done`.
 */
#include "live/music/catalog/AppleMusicCatalogTrack.h"

#include "platform/network/OutsideRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <chrono>
#include <memory>

namespace kd {

namespace {

const QString kCatalogHost = QStringLiteral("music.apple.com");
// Older store links Music may still report: the full store host and the short one.
const QString kStoreHost = QStringLiteral("itunes.apple.com");
const QString kShortStoreHost = QStringLiteral("geo.itunes.apple.com");
// Cover images are trusted only from hosts under this domain.
const QString kArtworkDomain = QStringLiteral("mzstatic.com");

constexpr int kPageTimeoutMs = 5000;
constexpr int kOEmbedTimeoutMs = 6000;
// Only the page's head is wanted, and never more than this of it.
constexpr qsizetype kMaxHeadBytes = 131072;
// A reply larger than any honest oEmbed answer is refused.
constexpr qint64 kMaxOEmbedBytes = qint64{16} << 20;

// "+0042" → "42"; none unless one optional plus and digits whose value is 1 … 2⁶⁴ − 1.
std::optional<QString> identifier(QString text) {
  // Just one plus goes; a second one, as in "++42", fails the digit check below.
  if (text.startsWith(u'+')) text.remove(0, 1);
  if (text.isEmpty()) return std::nullopt;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
  }
  // Leading zeros are skipped so that equal numbers give equal text; "000" has no first digit and
  // yields none.
  const qsizetype firstDigit = text.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
  if (firstDigit < 0) return std::nullopt;
  text = text.mid(firstDigit);
  static const QString largest = QStringLiteral("18446744073709551615");
  // Compared as text, since the number may not fit an integer: without leading zeros the longer
  // one is larger, and at equal length (20 digits) text order is numeric order.
  if (text.size() > largest.size() || (text.size() == largest.size() && text > largest)) return std::nullopt;
  return text;
}

// Empty pieces are skipped, so "/us//album/123/" gives "us", "album", "123" and the identifier
// stays last despite a trailing slash. Decoding comes before the split, so an encoded slash splits
// too.
QStringList pieces(const QUrl& url) { return url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts); }

// A value of another type counts as missing instead of being converted: the number 12345 gives an
// empty string, not "12345".
std::string stringValue(const QVariantMap& info, const char* key) {
  const QVariant value = info.value(QLatin1String(key));
  return value.typeId() == QMetaType::QString ? value.toString().toStdString() : std::string();
}

bool isNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

bool answeredOk(QNetworkReply* reply) {
  // A reply that failed before a status arrived has no such attribute; it reads as 0 and so is not
  // ok.
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

using Done = std::function<void(std::optional<QUrl>)>;

// The cover of an album page from oEmbed's "thumbnail_url".
void askOEmbed(const QUrl& album, QNetworkAccessManager& network, QObject* context, Done done, double timeScale) {
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(kCatalogHost);
  url.setPath(QStringLiteral("/api/oembed"));
  // Encoding the album's address as a whole keeps its own ':', '/' and '?' out of the outer query,
  // so it arrives as one value.
  url.setQuery(QStringLiteral("url=") + QString::fromLatin1(QUrl::toPercentEncoding(album.toString())),
               QUrl::StrictMode);
  if (!url.isValid()) {
    done(std::nullopt);
    return;
  }
  // At least 1 ms, however small the scale; a scale of 0.2 gives 1200 ms.
  const std::chrono::milliseconds timeout(std::max(1, int(kOEmbedTimeoutMs * timeScale)));
  platform::outsideRequest(
      network, QNetworkRequest(url), kMaxOEmbedBytes, timeout,
      [context = QPointer<QObject>(context), done = std::move(done)](const platform::OutsideAnswer& answer) {
        // The guarded pointer turns null when the context is destroyed, and then `done`, which may
        // refer to things that went with it, must not run.
        if (!context) return;
        if (answer.status != 200 || !answer.error.isEmpty()) return done(std::nullopt);
        const QJsonDocument json = QJsonDocument::fromJson(answer.body);
        // A body that is not a JSON object ends up here as an undefined value, which the isString
        // check below turns into none.
        const QJsonValue thumbnail = json.object().value(QStringLiteral("thumbnail_url"));
        const QUrl cover(thumbnail.toString(), QUrl::StrictMode);
        // The dot in front of the domain demands a true subdomain: "is1-ssl.mzstatic.com" passes,
        // "evilmzstatic.com" does not, nor does the bare domain.
        if (!thumbnail.isString() || !cover.isValid() || cover.scheme() != QStringLiteral("https") ||
            !cover.host().endsWith(u'.' + kArtworkDomain)) {
          return done(std::nullopt);
        }
        done(cover);
      });
}

// A page read byte by byte up to the end of its head, and never beyond kMaxHeadBytes.
struct HeadReading {
  QByteArray head;
  bool complete = false;

  void take(const QByteArray& chunk) {
    for (const char byte : chunk) {
      if (complete) return;
      head += byte;
      // The end tag is sought in everything gathered so far, not in the chunk, so a "</head>"
      // split between two reads is still found. Testing the byte first spares that comparison for
      // the others.
      complete = head.size() >= kMaxHeadBytes || (byte == '>' && head.endsWith("</head>"));
    }
  }
};

// The head of a song's page, which announces the oEmbed link of its album.
void readSongPage(const QUrl& page, QNetworkAccessManager& network, QObject* context, Done done, double timeScale) {
  const int timeoutMs = std::max(1, int(kPageTimeoutMs * timeScale));
  QNetworkRequest request(page);
  request.setTransferTimeout(timeoutMs);
  QNetworkReply* reply = network.get(request);
  // A page that keeps trickling in still ends with the time-out, and a look-up given up
  // takes its request with it.
  QTimer::singleShot(timeoutMs, reply, &QNetworkReply::abort);
  QObject::connect(context, &QObject::destroyed, reply, &QObject::deleteLater);
  auto reading = std::make_shared<HeadReading>();
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, reading] {
    if (reading->complete) return;
    // Any other answer is not read at all, so its body is never buffered.
    if (!answeredOk(reply)) return reply->abort();
    // Asking for no more than the remaining allowance keeps the head within kMaxHeadBytes.
    reading->take(reply->read(kMaxHeadBytes - reading->head.size()));
    // The rest of the page is of no use. Aborting emits finished, so the handler below takes over
    // from here.
    if (reading->complete) reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, context,
                   [reply, reading, &network, context, timeScale, done = std::move(done)]() mutable {
                     reply->deleteLater();
                     // A complete head counts although the reply then carries the error of our own
                     // abort; an incomplete one counts if the page ended without an error.
                     if (!answeredOk(reply) || (!reading->complete && reply->error() != QNetworkReply::NoError)) {
                       return done(std::nullopt);
                     }
                     // Takes bytes that no readyRead has handed over yet. A page that ends without
                     // "</head>" is searched as far as it came.
                     if (!reading->complete) reading->take(reply->read(kMaxHeadBytes - reading->head.size()));
                     static const QRegularExpression link(QStringLiteral("https://") +
                                                          QRegularExpression::escape(kCatalogHost) +
                                                          QStringLiteral("/api/oembed\\?url=[^\"\\s<>]+"));
                     const auto match = link.match(QString::fromUtf8(reading->head));
                     if (!match.hasMatch()) return done(std::nullopt);
                     const QUrl oembed(match.captured(), QUrl::StrictMode);
                     const QString value = QUrlQuery(oembed).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
                     // Passing the announced link through catalogURL checks its host and drops the
                     // title: ".../us/album/record/555" becomes ".../us/album/555".
                     const auto album = value.isEmpty() ? std::nullopt : AppleMusicCatalogTrack::catalogURL(value);
                     // A link that leads to another song ends the look-up here, so no page is read
                     // after the first.
                     if (!album || !pieces(*album).contains(QStringLiteral("album"))) return done(std::nullopt);
                     askOEmbed(*album, network, context, std::move(done), timeScale);
                   });
}

}  // namespace

QString AppleMusicCatalogTrack::systemRegion() {
  const QLocale::Territory territory = QLocale::system().territory();
  return territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(territory).toLower();
}

std::optional<QUrl> AppleMusicCatalogTrack::catalogURL(const QString& link, const QString& region) {
  const QUrl url(link, QUrl::StrictMode);
  const QString host = url.host().toLower();
  if (!url.isValid() || (host != kCatalogHost && host != kStoreHost && host != kShortStoreHost)) return std::nullopt;
  const QStringList path = pieces(url);
  std::optional<QString> id;
  QString kind;
  // Album is tried before song, so "/us/album/song/77", an album titled "song", stays an album.
  if (path.contains(QStringLiteral("album"))) {
    id = path.isEmpty() ? std::nullopt : identifier(path.last());
    // An album link may end in its title and carry the identifier as "p", as in
    // "some-title?p=555". The first "p" decides, usable or not.
    if (!id) {
      for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (name == QStringLiteral("p")) {
          id = identifier(value);
          break;
        }
      }
    }
    if (id) kind = QStringLiteral("album");
  }
  if (!id && path.contains(QStringLiteral("song"))) {
    id = identifier(path.last());
    if (id) kind = QStringLiteral("song");
  }
  if (!id) return std::nullopt;
  static const QRegularExpression country(QStringLiteral("^[A-Za-z]{2}$"));
  // A first piece that is not exactly two letters is no country: "/usa/album/x/123" with region
  // "fr" gives "/fr/album/123".
  const QString code = country.match(path.value(0)).hasMatch() ? path.value(0).toLower()
                       : region.isEmpty()                      ? QStringLiteral("us")
                                                               : region.toLower();
  QUrl page;
  page.setScheme(QStringLiteral("https"));
  page.setHost(kCatalogHost);
  page.setPath(u'/' + code + u'/' + kind + u'/' + *id);
  return page;
}

std::optional<AppleMusicCatalogTrack> AppleMusicCatalogTrack::fromNotification(const QVariantMap& userInfo, qint32 pid,
                                                                               const QString& region) {
  AppleMusicCatalogTrack track;
  track.pid = pid;
  track.title = stringValue(userInfo, "Name");
  if (track.title.empty()) return std::nullopt;
  const QVariant store = userInfo.value(QStringLiteral("Store URL"));
  if (store.typeId() != QMetaType::QString) return std::nullopt;
  const auto url = catalogURL(store.toString(), region);
  if (!url) return std::nullopt;
  track.url = *url;
  track.artist = stringValue(userInfo, "Artist");
  track.album = stringValue(userInfo, "Album");
  // Upper-cased once here, so matches has to convert just the identifier it is given.
  track.persistentID = QString::fromStdString(stringValue(userInfo, "PersistentID")).toUpper().toStdString();
  const QVariant total = userInfo.value(QStringLiteral("Total Time"));
  // Music gives milliseconds: 90500 becomes 90.5. A length that is not a number, even the text
  // "90500", counts as unknown, 0.
  track.duration = isNumber(total) ? total.toDouble() / 1000 : 0;
  return track;
}

bool AppleMusicCatalogTrack::matches(const std::string& readId, const std::string& readTitle,
                                     const std::string& readArtist, const std::string& readAlbum) const {
  if (!readId.empty() && !persistentID.empty() &&
      QString::fromStdString(readId).toUpper().toStdString() != persistentID) {
    return false;
  }
  if (!readTitle.empty() && readTitle != title) return false;
  if (!readArtist.empty() && !artist.empty() && readArtist != artist) return false;
  if (!readAlbum.empty() && !album.empty() && readAlbum != album) return false;
  return true;
}

void AppleMusicCatalogTrack::coverURL(const QUrl& page, QNetworkAccessManager& network, QObject* context,
                                      std::function<void(std::optional<QUrl>)> done, double timeScale) {
  // Relies on a page from catalogURL, whose path holds no title; in a raw link an album titled
  // "song" would be taken for a song.
  if (pieces(page).contains(QStringLiteral("song"))) {
    readSongPage(page, network, context, std::move(done), timeScale);
  } else {
    askOEmbed(page, network, context, std::move(done), timeScale);
  }
}

}  // namespace kd
