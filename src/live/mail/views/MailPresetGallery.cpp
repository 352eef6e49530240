/*
 * Lays out one tile per envelope theme or writing style and keeps the tiles in step with the bound
 * options. The constructor fills choices_, then creates a button and a glyph for each entry, so
 * the three vectors share one index. A click goes to choose(), which stores the new options,
 * refreshes the tiles and then reports the pick.
 */
#include "live/mail/views/MailPresetGallery.h"

#include "artwork/controls/ArtworkChoiceButton.h"
#include "json/EnumCases.h"
#include "live/mail/views/PictureGlyph.h"

#include <QGridLayout>

namespace kd {
namespace {

// Passes the length along because a string_view need not end in a null character.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

}  // namespace

MailPresetGallery::MailPresetGallery(Binding<MailOptions> options, bool writing, std::function<void()> picked,
                                     const QString& root, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), writing_(writing), picked_(std::move(picked)), root_(root) {
  if (writing_) {
    // The empty tile stands for the envelope default: it holds neither theme nor style.
    choices_.push_back({});
    for (const MailWritingStyle style : allCases<MailWritingStyle>()) choices_.push_back({{}, style});
  } else {
    // Each tile here has a theme, which refresh() relies on when it dereferences choice.theme.
    for (const MailTheme theme : allCases<MailTheme>()) choices_.push_back({theme, {}});
  }
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(6);
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    const Tile choice = choices_[i];
    const QString title = choice.theme   ? text(kd::title(*choice.theme))
                          : choice.style ? text(kd::title(*choice.style))
                                         : QStringLiteral("Envelope default");
    auto* glyph = new PictureGlyph;
    // The handler captures its own copy of the choice, so it does not depend on the loop's local.
    auto* tile = new ArtworkChoiceButton(
        title, false, [this, choice] { choose(choice); }, glyph, this);
    // Fills row by row: index 4 lands in row 1, column 1.
    grid->addWidget(tile, static_cast<int>(i / 3), static_cast<int>(i % 3));
    tiles_.push_back(tile);
    glyphs_.push_back(glyph);
  }
  for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);
  refresh();
}

void MailPresetGallery::refresh() {
  const MailOptions options = options_.get();
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    const Tile& choice = choices_[i];
    // Theme tiles show each theme's idle envelope; writing tiles the chosen theme's samples.
    const std::optional<QString> path = writing_ ? sampleURL(options.envelope(), choice.style, true, root_)
                                                 : sampleURL(*choice.theme, std::nullopt, false, root_);
    glyphs_[i]->setPath(path.value_or(QString()));
    // Both sides may be empty, and two empty optionals are equal, so the default tile is active
    // while no style is stored. Themes compare with envelope(), which names a theme even when none
    // is set.
    tiles_[i]->setActive(writing_ ? options.writingStyle == choice.style : options.envelope() == choice.theme);
  }
}

// at() throws std::out_of_range for an index past the last tile.
QString MailPresetGallery::picturePath(std::size_t tile) const { return glyphs_.at(tile)->path(); }

// Changes only the field this gallery edits. The callback runs last, after the store and the tiles
// are up to date, and may be empty.
void MailPresetGallery::choose(const Tile& tile) {
  MailOptions next = options_.get();
  if (writing_) {
    next.writingStyle = tile.style;
  } else {
    next.theme = tile.theme;
  }
  options_.set(next);
  refresh();
  if (picked_) picked_();
}

}  // namespace kd
