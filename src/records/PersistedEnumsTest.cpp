// Every enumeration the data files hold: each case is written as its own stored text and
// read back as itself, and one text per enumeration is pinned so that a renamed case
// cannot silently orphan the files already written. The exact-text rule itself is the
// JSON room's.
#include "artwork/records/ArtworkTreatment.h"
#include "artwork/records/Paints.h"
#include "artwork/records/UsageDisplay.h"
#include "decorations/DressUp.h"
#include "json/JsonFile.h"
#include "live/ai/product/Product.h"
#include "live/ai/product/ThinkingAnimation.h"
#include "live/badges/BadgeOptions.h"
#include "live/browsers/records/SafariArchive.h"
#include "live/mail/records/MailOptions.h"
#include "live/music/records/MusicPlayer.h"
#include "live/music/records/PlayerOptions.h"
#include "records/ArtworkSource.h"
#include "records/EmblemShadow.h"
#include "records/IconAppearance.h"
#include "shaders/ShaderEffect.h"
#include "shaders/ShaderMotion.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kd {
namespace {

// Checks one enumeration in two passes. The first walks all its cases and needs no list kept by
// hand; the second compares the chosen pairs with literal text. The type must be named at each
// call, because it cannot be deduced from the nested braces of the pairs.
template <RawEnum E>
void expectPersisted(const char* name, std::initializer_list<std::pair<E, std::string_view>> pinned) {
  // Every enumeration fails on the same lines below, so the trace is what tells which one it was.
  SCOPED_TRACE(name);
  // Holds views and not copies, so it relies on the text behind rawValue outliving the loop.
  std::set<std::string_view> texts;
  for (const E value : allCases<E>()) {
    const std::string_view raw = rawValue(value);
    EXPECT_FALSE(raw.empty());
    // Insertion reports false when the text is already in the set. Two cases sharing a text could
    // not be told apart when read back.
    EXPECT_TRUE(texts.insert(raw).second) << "two cases stored as " << raw;
    // The expected JSON is the raw text between plain quotes, so a stored text that needs
    // escaping, such as one with a quote or a backslash, would fail here.
    EXPECT_EQ(encodeJsonText(value), "\"" + std::string(raw) + "\"");
    EXPECT_EQ(decodeJsonText<E>(encodeJsonText(value)), value) << raw;
  }
  // The round trip above cannot notice a changed text, because writing and reading change
  // together. Only these literals tie a case to what existing files hold, and they are checked in
  // both directions.
  for (const auto& [value, raw] : pinned) {
    EXPECT_EQ(rawValue(value), raw);
    EXPECT_EQ(enumFromRaw<E>(raw), value) << raw;
  }
}

// An enumeration is covered only if it has a line here, so a new stored one needs its own call.
TEST(PersistedEnums, EveryCaseRoundTripsThroughItsStoredText) {
  expectPersisted<ArtworkColorMode>("ArtworkColorMode", {{ArtworkColorMode::tint, "Tint"}});
  expectPersisted<GradientDirection>("GradientDirection", {{GradientDirection::across, "Across"}});
  expectPersisted<ArtworkBlend>("ArtworkBlend", {{ArtworkBlend::normal, "Normal"}});
  // The stored text need not resemble the case's name: combined is written as "Pie + label".
  // Renaming the case in code is therefore harmless as long as its text stays.
  expectPersisted<CountdownMode>("CountdownMode", {{CountdownMode::combined, "Pie + label"}});
  expectPersisted<UsageVisibility>("UsageVisibility", {{UsageVisibility::hover, "hover"}});
  expectPersisted<LightPalette>("LightPalette", {{LightPalette::warm, "Warm White"}});
  expectPersisted<LightPattern>("LightPattern", {{LightPattern::steady, "Steady"}});
  expectPersisted<HangingSide>("HangingSide", {{HangingSide::automatic, "Automatic"}});
  expectPersisted<EyeStyle>("EyeStyle", {{EyeStyle::googly, "Googly"}});
  expectPersisted<LightDrape>("LightDrape", {{LightDrape::edges, "Corner Wrap"}});
  expectPersisted<Foliage>("Foliage", {{Foliage::laurels, "Laurels"}});
  expectPersisted<Product>("Product", {{Product::chat, "ChatGPT"}, {Product::cursor, "Cursor"}});
  expectPersisted<ThinkingAnimation>("ThinkingAnimation", {{ThinkingAnimation::sweep, "Light sweep"}});
  expectPersisted<BadgeEffect>("BadgeEffect", {{BadgeEffect::fire, "Fire"}});
  expectPersisted<BadgeTrigger>("BadgeTrigger", {{BadgeTrigger::sustained, "While at or above threshold"}});
  expectPersisted<SafariArchive>("SafariArchive", {{SafariArchive::army, "army"}});
  expectPersisted<MailTheme>("MailTheme", {{MailTheme::correspondence, "correspondence"}});
  expectPersisted<MailWritingStyle>("MailWritingStyle", {{MailWritingStyle::postcard, "postcard"}});
  // A player is stored under its bundle identifier, not under a display name.
  expectPersisted<MusicPlayer>("MusicPlayer", {{MusicPlayer::music, "com.apple.Music"}});
  expectPersisted<CoverTemplate>("CoverTemplate", {{CoverTemplate::squircle, "App squircle"}});
  expectPersisted<ProgressStyle>("ProgressStyle", {{ProgressStyle::hidden, "Off"}});
  expectPersisted<PlayerTime>("PlayerTime", {{PlayerTime::hidden, "Hidden"}});
  expectPersisted<PlayerTimeCorner>("PlayerTimeCorner", {{PlayerTimeCorner::lowerLeft, "Bottom left"}});
  expectPersisted<ArtworkSource>("ArtworkSource", {{ArtworkSource::custom, "Custom Artwork"}});
  expectPersisted<EmblemShadow>("EmblemShadow", {{EmblemShadow::neutral, "Neutral"}});
  expectPersisted<IconAppearance>("IconAppearance", {{IconAppearance::dark, "Dark"}});
  // Several effects are pinned because their names and texts cross over: printPaper is stored as
  // "Paper" while paper is "Cut Paper", and lavaFlow is "Lava" while lava is "Lava Lamp". Swapping
  // two such texts would still round-trip, yet existing files would open with the wrong effect.
  expectPersisted<ShaderEffect>("ShaderEffect", {{ShaderEffect::printPaper, "Paper"},
                                                 {ShaderEffect::paper, "Cut Paper"},
                                                 {ShaderEffect::lava, "Lava Lamp"},
                                                 {ShaderEffect::lavaFlow, "Lava"},
                                                 {ShaderEffect::flip, "Flip-dot"},
                                                 {ShaderEffect::glass, "Liquid Glass"}});
  expectPersisted<ShaderMotion>("ShaderMotion", {{ShaderMotion::interaction, "On Interaction"}});
}

}  // namespace
}  // namespace kd
