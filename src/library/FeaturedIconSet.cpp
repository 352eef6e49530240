/*
 * Supplies the rows of icon sets and narrows them by price and search text. Fixed rows come first
 * and one row per archive entry follows, in the order of the archive list. Archive rows carry no
 * mark of their own: filtering recognises them by the host of their store address, so that address
 * must stay under the archive's host. If the archive list cannot be used it counts as empty, and
 * the fixed rows remain.
 */
#include "library/FeaturedIconSet.h"

#include "json/JsonFile.h"

#include <QFile>

namespace kd {

// Lists the members for code that goes through them by name; a member added to the struct but not
// here stays unseen by it.
BOOST_DESCRIBE_STRUCT(ArchiveSet, (), (slug, name, designer))

void decodeJson(const JsonValue& j, ArchiveSet& v, DecodeContext& context) { decodeFields(j, v, context); }

std::vector<ArchiveSet> archiveSets(const QString& folder) {
  QFile file(folder + "/archive-sets.json");
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = file.readAll();
  try {
    // The list is decoded as a whole, so one entry without a designer empties it instead of being
    // skipped.
    return decodeJsonText<std::vector<ArchiveSet>>(std::string_view(text.constData(), text.size()));
  } catch (const JsonError&) {
    return {};
  }
}

std::vector<FeaturedIconSet> featuredIconSets(const std::vector<ArchiveSet>& archive) {
  const auto rgb = [](double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); };
  // Shared by two of the rows below.
  const QColor indigo = rgb(0.35, 0.34, 0.84);
  std::vector<FeaturedIconSet> sets = {
      {"Velvet Glass",
       "Orla Fenn",
       "2020",
       "Paid",
       QUrl("https://shop.pellwick.example/velvet-glass"),
       QUrl("https://shop.pellwick.example/velvet-glass/cover.png"),
       indigo,
       PreviewLayout::cover,
       {}},
      {"Paper Harbour",
       "Studio Tallow",
       "",
       "Paid",
       QUrl("https://shop.pellwick.example/paper-harbour"),
       QUrl("https://shop.pellwick.example/paper-harbour/cover.png"),
       rgb(0.19, 0.69, 0.78),
       PreviewLayout::cover,
       {}},
      {"Ember Line",
       "Kasimir Oduya",
       "2020",
       "Paid",
       QUrl("https://shop.pellwick.example/ember-line"),
       QUrl("https://shop.pellwick.example/ember-line/cover.png"),
       rgb(1.0, 0.58, 0.0),
       PreviewLayout::cover,
       {}},
      {"Quiet Shapes",
       "Mina Lorr",
       "",
       "Free",
       QUrl("https://quietshapes.pellwick.example/"),
       QUrl("https://quietshapes.pellwick.example/share.png"),
       rgb(0.0, 0.48, 1.0),
       PreviewLayout::lowerArtwork,
       {}},
      {"Open Tiles",
       "The Open Tiles project",
       "",
       "Free",
       QUrl("https://code.pellwick.example/open-tiles/releases"),
       QUrl("https://code.pellwick.example/open-tiles/social.png"),
       indigo,
       PreviewLayout::rightArtwork,
       {}},
      {"Dusk & Dawn", "Lumen Collective", "", "Free", QUrl("https://code.pellwick.example/dusk-dawn/releases"),
       QUrl("https://code.pellwick.example/dusk-dawn/light.png"), rgb(0.31, 0.27, 0.45), PreviewLayout::iconPair,
       QUrl("https://code.pellwick.example/dusk-dawn/dark.png")},
      {"Pebble Icons", "Ravi Anand", "", "Free", QUrl("https://code.pellwick.example/pebble/tree/main/icons"),
       QUrl("https://code.pellwick.example/pebble/icons/round.png"), rgb(0.24, 0.36, 0.39), PreviewLayout::iconPair,
       QUrl("https://code.pellwick.example/pebble/icons/square.png")},
  };
  for (const ArchiveSet& set : archive) {
    const QString slug = QString::fromStdString(set.slug);
    // Both base addresses end in a slash, so resolving adds to the path: "harbor-lights" gives
    // sets/harbor-lights. Without the slash, "sets" itself would be replaced.
    sets.push_back({set.name,
                    set.designer,
                    "",
                    "Free",
                    kArchivePages.resolved(QUrl(slug)),
                    kArchiveAssets.resolved(QUrl(slug + "/preview.png")),
                    QColor(Qt::gray),
                    PreviewLayout::cover,
                    {}});
  }
  return sets;
}

namespace {

// Text compared without case or diacritics.
QString folded(const QString& text) {
  // The decomposition splits an accented letter into its base and a combining mark, and the loop
  // drops the mark: "quíspe" becomes "quispe". Both sides of a comparison must go through this
  // function to match.
  QString plain;
  for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
    if (c.category() != QChar::Mark_NonSpacing) plain += c;
  }
  return plain.toCaseFolded();
}

}  // namespace

std::vector<FeaturedIconSet> filterSets(const std::vector<FeaturedIconSet>& sets, const QString& query,
                                        const QString& price) {
  // A query of blanks becomes empty here and then keeps every row that the price lets through.
  const QString search = folded(query.trimmed());
  std::vector<FeaturedIconSet> shown;
  for (const FeaturedIconSet& set : sets) {
    if (price != "All" && price != QString::fromStdString(set.price)) continue;
    const bool archived = set.store.host() == kArchivePages.host();
    // A row is dropped only when name, designer and, for archive rows, publisher all miss. That is
    // why "PELLWICK archive" finds archive rows whose own texts do not contain it.
    if (!search.isEmpty() && !folded(QString::fromStdString(set.name)).contains(search) &&
        !folded(QString::fromStdString(set.designer)).contains(search) &&
        !(archived && folded(kArchivePublisher).contains(search))) {
      continue;
    }
    shown.push_back(set);
  }
  return shown;
}

QString setCount(std::size_t count) {
  // Zero takes the plural form, "0 sets".
  return count == 1 ? QStringLiteral("1 set") : QStringLiteral("%1 sets").arg(count);
}

}  // namespace kd
