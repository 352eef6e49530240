/*
 * Asks a player over Apple events what it is playing and turns the answers into one reading: a
 * status message and, for a playing or paused track, a snapshot, a cover key and the artwork's
 * bytes or a place to fetch them. read() checks permission, then the play state, then the
 * properties both players share, and leaves the cover to a branch for Spotify or Music. Each
 * property is a request of its own that blocks until its reply or time-out, so the calls belong
 * off the main thread. A failed request counts as a missing value, not as an error.
 */
#include "live/music/feed/PlayerEvents.h"

#include "platform/AppleEvents.h"
#include "platform/Automation.h"

#include <cmath>

namespace kd::PlayerEvents {

using platform::AEDesc;

namespace {

constexpr const char* kWaitingForTrack = "Waiting for a track";
constexpr const char* kConnected = "Connected";

class Player {
 public:
  Player(std::int32_t pid, platform::AppleEventTargets& events, double timeout)
      : pid_(pid), events_(events), timeout_(timeout) {}

  // The value of property `property` of `container`; none for any failure, an error
  // number, a null reply or a missing value.
  std::optional<AEDesc> get(std::string_view property, const AEDesc& container) const {
    // Waits for the reply, and tells the player not to put up any dialog of its own to answer it.
    const platform::AppleEvent event{.eventClass = code("core"),
                                     .eventID = code("getd"),
                                     .targetPid = pid_,
                                     .returnID = platform::kAutoGenerateReturnID,
                                     .transactionID = platform::kAnyTransactionID,
                                     .sendMode = platform::kAEWaitReply | platform::kAENeverInteract,
                                     .parameters = {{platform::kKeyDirectObject, specifier(property, container)}}};
    const platform::AppleEventReply reply = events_.send(event, timeout_);
    if (reply.error != 0) return std::nullopt;
    if (const AEDesc* number = reply.parameter(platform::kKeyErrorNumber); number && number->asInteger() != 0) {
      return std::nullopt;
    }
    const AEDesc* result = reply.parameter(platform::kKeyDirectObject);
    if (!result || result->type == platform::kTypeNull) return std::nullopt;
    // A missing value arrives as an ordinary descriptor holding a type code, so without this check
    // it would pass for the property's value.
    if (result->type == platform::kTypeType && result->asCode() == code("msng")) return std::nullopt;
    return *result;
  }

  // A failed request and an empty text look the same to the caller, as do a failure and a real 0
  // in number().
  std::string text(std::string_view property, const AEDesc& container) const {
    const std::optional<AEDesc> value = get(property, container);
    return value ? value->asText().value_or(std::string()) : std::string();
  }

  double number(std::string_view property, const AEDesc& container) const {
    const std::optional<AEDesc> value = get(property, container);
    return value ? value->asDouble().value_or(0) : 0;
  }

  static AEDesc specifier(std::string_view property, const AEDesc& container) {
    return AEDesc::objectSpecifier(code("prop"), container, code("prop"), AEDesc::typeCode(code(property)));
  }

 private:
  std::int32_t pid_;
  platform::AppleEventTargets& events_;
  double timeout_;
};

PlayerReading empty() { return {.message = kWaitingForTrack}; }

// Takes raw data only; a descriptor of another kind counts as no artwork. The bytes are copied, so
// the result outlives the reply.
std::optional<QByteArray> bytes(const std::optional<AEDesc>& value) {
  const auto* data = value ? std::get_if<AEDesc::Data>(&value->value) : nullptr;
  if (!data) return std::nullopt;
  return QByteArray(reinterpret_cast<const char*>(data->data()), qsizetype(data->size()));
}

PlayerReading readSpotify(const Player& player, PlayerSnapshot snapshot, const AEDesc& track) {
  const QString link = QString::fromStdString(player.text("aUrl", track));
  const QUrl url(link, QUrl::StrictMode);
  // Without a well-formed https link the whole reading is dropped, even while a song plays,
  // because the link is both the cover key and the only source of the cover.
  if (link.isEmpty() || !url.isValid() || url.scheme() != QStringLiteral("https")) return empty();
  return {.message = kConnected,
          .track = std::move(snapshot),
          .key = CoverKey(url),
          .artwork = std::nullopt,
          .remote = RemoteCover{RemoteCover::Kind::image, url}};
}

PlayerReading readMusic(const Player& player, PlayerSnapshot snapshot, const AEDesc& track,
                        const std::optional<CoverKey>& cached, const std::optional<AppleMusicCatalogTrack>& catalog) {
  // The player's own title, kept before the catalogue may fill in an empty one. The check after
  // the artwork read has to compare like with like.
  const std::string name = snapshot.title;
  const std::string id = player.text("pPIS", track);
  const std::string album = player.text("pAlb", track);
  const AppleMusicCatalogTrack* matched =
      catalog && catalog->matches(id, snapshot.title, snapshot.artist, album) ? &*catalog : nullptr;
  // An ID, a title or a catalogue match is enough on its own; only when all three are missing is
  // there no track.
  if (id.empty() && name.empty() && !matched) return empty();
  // The player's values win and the catalogue only fills gaps: a length of 0 becomes the
  // catalogue's, a known one stays.
  if (snapshot.title.empty()) snapshot.title = matched ? matched->title : std::string();
  if (snapshot.artist.empty()) snapshot.artist = matched ? matched->artist : std::string();
  if (snapshot.duration == 0 && matched) snapshot.duration = std::max(0.0, matched->duration);

  // The catalogue URL is part of the key, so a match that turns up later for the same track
  // changes the key and the cover is obtained anew.
  const CoverKey key = MusicCoverKey{.id = id,
                                     .title = snapshot.title,
                                     .artist = snapshot.artist,
                                     .album = album,
                                     .catalog = matched ? std::optional(matched->url) : std::nullopt};
  std::optional<RemoteCover> remote;
  if (matched) remote = RemoteCover{RemoteCover::Kind::catalog, matched->url};
  PlayerReading reading{
      .message = kConnected, .track = std::move(snapshot), .key = key, .artwork = std::nullopt, .remote = remote};
  // The caller already holds the cover for this key, so the artwork requests and the checks after
  // them are skipped.
  if (cached == key) return reading;

  const AEDesc artwork = AEDesc::objectSpecifier(code("cArt"), track, code("indx"), AEDesc::integer(1));
  reading.artwork = bytes(player.get("pRaw", artwork));
  // The second property is asked only when the first gave no data.
  if (!reading.artwork) reading.artwork = bytes(player.get("pPCT", artwork));

  // The track may have changed while its artwork was read: then the bytes are another's.
  if (player.text("pnam", track) != name) return empty();
  if (id.empty()) return reading;
  // Two tracks can share a title, so the ID has to be unchanged as well. A failed request counts
  // as a change, and the reading is dropped, not paired with doubtful artwork.
  const std::optional<AEDesc> again = player.get("pPIS", track);
  const std::optional<std::string> againText = again ? again->asText() : std::nullopt;
  if (!againText || *againText != id) return empty();
  return reading;
}

}  // namespace

PlayerReading read(std::int32_t pid, MusicPlayer which, bool prompt, const std::optional<CoverKey>& cached,
                   const std::optional<AppleMusicCatalogTrack>& catalog, platform::AppleEventTargets& events,
                   double replyTimeout) {
  const int permission = events.permission(pid, prompt);
  if (permission == platform::kAutomationNotPermitted || permission == platform::kAutomationNeedsConsent) {
    return {.message = "Allow Automation to read " + std::string(title(which)) + " playback."};
  }
  // Any other result, such as an error from the permission check, reads as waiting for a track.
  if (permission != platform::kAutomationAllowed) return empty();

  const Player player(pid, events, replyTimeout);
  const AEDesc application = AEDesc::null();
  const std::optional<AEDesc> state = player.get("pPlS", application);
  const std::optional<platform::FourCharCode> stateCode = state ? state->asCode() : std::nullopt;
  // Anything but playing or paused ends here, before a track property is asked for. A failed
  // request does too, since an empty optional differs from both codes.
  if (stateCode != code("kPSP") && stateCode != code("kPSp")) return empty();

  // This describes the current track and is resolved by the player at each request, so two
  // requests can hit different tracks.
  const AEDesc track = Player::specifier("pTrk", application);
  PlayerSnapshot snapshot;
  snapshot.title = player.text("pnam", track);
  snapshot.artist = player.text("pArt", track);
  const double position = player.number("pPos", application);
  // A failed, negative or non-finite position becomes 0, so 0 can also mean unknown; the length
  // below is treated alike.
  snapshot.position = std::isfinite(position) && position >= 0 ? position : 0;
  double duration = player.number("pDur", track);
  if (!std::isfinite(duration)) duration = 0;
  // Spotify reports milliseconds: 200000 becomes 200 s.
  if (which == MusicPlayer::spotify) duration /= 1000;
  snapshot.duration = duration >= 0 ? duration : 0;
  snapshot.playing = stateCode == code("kPSP");
  // Stamped before the artwork is read, so a slow transfer does not separate the date from the
  // position it belongs to.
  snapshot.date = PlayerSnapshot::Clock::now();

  return which == MusicPlayer::spotify ? readSpotify(player, std::move(snapshot), track)
                                       : readMusic(player, std::move(snapshot), track, cached, catalog);
}

}  // namespace kd::PlayerEvents
