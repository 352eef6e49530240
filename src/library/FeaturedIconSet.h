// The icon sets the "Discover Sets" tab points to: seven featured rows and one row per
// set of the freeware archive listed in the library folder's "archive-sets.json".
#pragma once

#include "json/JsonFwd.h"
#include "library/LibraryIcon.h"

#include <QColor>
#include <QString>
#include <QUrl>

#include <optional>
#include <string>
#include <vector>

namespace kd {

// How a card places its picture.
enum class PreviewLayout { iconPair, cover, lowerArtwork, rightArtwork };

struct FeaturedIconSet {
  std::string name;
  std::string designer;
  // May be empty.
  std::string year;
  // "Free" or "Paid".
  std::string price;
  // The set's page; also the card's identity.
  QUrl store;
  QUrl shareImage;
  QColor color;
  PreviewLayout layout = PreviewLayout::cover;
  // The second picture of an icon pair.
  std::optional<QUrl> pairImage;
};

struct ArchiveSet {
  std::string slug;
  std::string name;
  std::string designer;

  bool operator==(const ArchiveSet&) const = default;
};

void decodeJson(const JsonValue& j, ArchiveSet& v, DecodeContext& context);

// The archive's pages, pictures and publisher.
inline const QUrl kArchivePages{QStringLiteral("https://archive.pellwick.example/sets/")};
inline const QUrl kArchiveAssets{QStringLiteral("https://assets.pellwick.example/sets/")};
inline constexpr const char* kArchivePublisher = "Pellwick Archive";

// The archive list in `folder`; empty when it is missing or does not decode.
std::vector<ArchiveSet> archiveSets(const QString& folder = kLibraryFolder);
// The seven featured rows followed by the archive's.
std::vector<FeaturedIconSet> featuredIconSets(const std::vector<ArchiveSet>& archive);
// The rows a price ("All", "Free" or "Paid") and a search keep, in order. The search is
// trimmed and ignores case and diacritics; the archive publisher matches archive rows.
std::vector<FeaturedIconSet> filterSets(const std::vector<FeaturedIconSet>& sets, const QString& query,
                                        const QString& price);
// "1 set", else "<n> sets".
QString setCount(std::size_t count);

}  // namespace kd
