/*
 * Works out from a record's optional fields which live icon it carries, whether a separate dark
 * style applies and what name to show. The answers build on one another: livePlayer() feeds
 * isLiveIcon(), which can rule out appearance variants and so decides whether setStyle() and
 * resolved() touch the dark style.
 */
#include "records/LocalApp.h"

#include "json/JsonCodec.h"

namespace kd {

// These are the fields the JSON functions below go through; displayName is left out, so it is not
// stored.
BOOST_DESCRIBE_STRUCT(LocalApp, (),
                      (id, url, bundleID, original, hadCustomIcon, liveSuggestionDismissed, mailActivity, showsOriginal,
                       badgeOptions, chromeSpin, messages, pausedMessages, safariCompass, editingCharacterID,
                       finderFace, pausedFinderFace, playback, style, darkStyle, separateDarkAppearance))

std::optional<MusicPlayer> LocalApp::livePlayer() const {
  const std::optional<MusicPlayer> player = enumFromRaw<MusicPlayer>(bundleID);
  if (player == MusicPlayer::spotify || (player == MusicPlayer::music && playback)) return player;
  return std::nullopt;
}

bool LocalApp::isLiveIcon() const {
  return mailActivity || livePlayer() || chromeSpin || finderFace || safariCompass || messages;
}

bool LocalApp::hasSpecializedArtwork() const { return mailActivity || safariCompass || messages; }

bool LocalApp::supportsAppearanceVariants() const { return !isLiveIcon() && !pausedFinderFace && !pausedMessages; }

// An unset separateDarkAppearance counts as false here.
bool LocalApp::usesAppearanceVariants() const { return supportsAppearanceVariants() && separateDarkAppearance == true; }

std::string LocalApp::name() const {
  if (const auto player = livePlayer()) return std::string(title(*player));
  if (!displayName.empty()) return displayName;
  QString path = url.path(QUrl::FullyDecoded);
  while (path.endsWith('/')) path.chop(1);
  // "/Applications/Calc.app/" has lost its slash by now and gives "Calc.app", then "Calc". A path
  // without any slash is taken whole, as -1 + 1 is 0.
  QString last = path.mid(path.lastIndexOf('/') + 1);
  // A leading dot starts a name, not an extension.
  if (const qsizetype dot = last.lastIndexOf('.'); dot > 0) last.truncate(dot);
  return last.toStdString();
}

std::optional<DressUp> LocalApp::activeDressUp() const {
  if (style.dressUp && style.dressUp->active()) return style.dressUp;
  return std::nullopt;
}

bool LocalApp::hasArtworkEdits() const {
  const ArtworkTreatment treatment = style.currentTreatment();
  return style.source() == ArtworkSource::custom || treatment.mode == ArtworkColorMode::tint ||
         treatment.needsRendering() || style.emblem.has_value();
}

bool LocalApp::hasEdits() const { return activeDressUp() || style.iconShader || hasArtworkEdits(); }

bool LocalApp::hasLiveFinish() const {
  return style.iconShader || activeDressUp() || (hasSpecializedArtwork() && hasArtworkEdits());
}

void LocalApp::setStyle(const Style& value, IconAppearance appearance) {
  // A dark style given to a record without variants replaces the only style it has.
  if (usesAppearanceVariants() && appearance == IconAppearance::dark) {
    darkStyle = value;
  } else {
    style = value;
  }
}

LocalApp LocalApp::resolved(IconAppearance appearance) const {
  LocalApp copy = *this;
  // Without a stored darkStyle the copy keeps the light style, even for dark.
  if (usesAppearanceVariants() && appearance == IconAppearance::dark && darkStyle) copy.style = *darkStyle;
  return copy;
}

void LocalApp::migrateFinderFinish() {
  // The finish is cleared once moved, so a second call changes nothing; a finish found here
  // replaces any shader already in the style.
  if (!finderFace || !finderFace->finish) return;
  style.iconShader = finderFace->finish;
  finderFace->finish.reset();
}

void encodeJson(JsonWriter& w, const LocalApp& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, LocalApp& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
