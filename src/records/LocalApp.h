// LocalApp: one installed application the user has configured — which application it
// is, its own icon as it was when added, its light and optional dark Style, and the
// options of every live icon and badge effect it may carry. The records are values;
// the Model changes them and writes them to "local-apps.json".
#pragma once

#include "json/JsonFwd.h"
#include "live/badges/BadgeOptions.h"
#include "live/browsers/records/SafariCompass.h"
#include "live/finder/records/FinderFace.h"
#include "live/mail/records/MailOptions.h"
#include "live/messages/records/MessagesOptions.h"
#include "live/music/records/MusicPlayer.h"
#include "live/music/records/PlayerOptions.h"
#include "records/IconAppearance.h"
#include "records/Style.h"

#include <QByteArray>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <string>

namespace kd {

struct LocalApp {
  // Fixed when the record is made.
  QUuid id;
  // The application bundle's file URL.
  QUrl url;
  std::string bundleID;
  // The application's own icon as PNG, taken when the record was made.
  QByteArray original;
  // The bundle already had a custom Finder icon then.
  bool hadCustomIcon = false;
  // Not stored: the name the system gives the application where its file name is no
  // name a user knows (a desktop entry "quillnotes.desktop" whose Name is "Quill Notes"),
  // learnt by the store where it reads or adds the record; empty otherwise.
  std::string displayName;

  std::optional<bool> liveSuggestionDismissed;
  std::optional<MailOptions> mailActivity;
  // True while the app is switched back to its original icon.
  std::optional<bool> showsOriginal;
  std::optional<BadgeOptions> badgeOptions;
  // Present (true or false) on the record that carries the Chrome live icon.
  std::optional<bool> chromeSpin;
  std::optional<MessagesOptions> messages;
  // The Messages options kept while that live icon is off.
  std::optional<MessagesOptions> pausedMessages;
  std::optional<SafariCompass> safariCompass;
  // The saved Finder character whose face this record edits.
  std::optional<QUuid> editingCharacterID;
  std::optional<FinderFace> finderFace;
  // The face kept while the Finder live face is paused.
  std::optional<FinderFace> pausedFinderFace;
  std::optional<PlayerOptions> playback;
  // The light style when a separate dark style is used, else the only one.
  Style style;
  std::optional<Style> darkStyle;
  std::optional<bool> separateDarkAppearance;

  // The music player this record shows: Spotify always, Apple Music only once it has
  // player options.
  std::optional<MusicPlayer> livePlayer() const;
  // Whether any live icon runs on the record (a Chrome spin counts even when false;
  // badge effects and paused options do not).
  bool isLiveIcon() const;
  // Whether a live icon supplies the starting artwork (Mail, Safari, Messages).
  bool hasSpecializedArtwork() const;
  // A separate dark style is possible: no live icon and no paused Finder face or
  // Messages options.
  bool supportsAppearanceVariants() const;
  bool usesAppearanceVariants() const;
  // The player's title, else displayName, else the bundle's file name without its
  // extension.
  std::string name() const;
  const std::optional<IconShader>& activeShader() const { return style.iconShader; }
  // The style's decorations while they are active.
  std::optional<DressUp> activeDressUp() const;
  // Custom artwork, a tint or rendered colour treatment, or an emblem.
  bool hasArtworkEdits() const;
  bool hasEdits() const;
  // Whether live frames must pass through the live finish: a shader, active
  // decorations, or edited artwork on a live icon that supplies its own.
  bool hasLiveFinish() const;

  // Stores the style for an appearance: into darkStyle only for dark while the record
  // uses appearance variants.
  void setStyle(const Style& value, IconAppearance appearance);
  // A copy whose style is the one in effect for the appearance.
  LocalApp resolved(IconAppearance appearance) const;
  // Moves a shader that older files kept in the Finder face into the style.
  void migrateFinderFinish();

  bool operator==(const LocalApp&) const = default;
};

void encodeJson(JsonWriter& w, const LocalApp& v);
void decodeJson(const JsonValue& j, LocalApp& v, DecodeContext& context);

}  // namespace kd
