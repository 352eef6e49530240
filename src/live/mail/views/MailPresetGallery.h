// The Mail live icon's preset gallery: a grid of picture tiles, three to a row, for the
// envelope themes or for the writing styles (the envelope default first). Choosing a
// tile writes the whole options with that theme or style through the binding, then
// calls `picked`. The writing samples follow the chosen theme; pictures load when a
// tile is first painted, and a missing one leaves its tile without a picture.
#pragma once

#include "artwork/controls/Binding.h"
#include "live/mail/artwork/MailThemeFiles.h"
#include "live/mail/records/MailOptions.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace kd {

class ArtworkChoiceButton;
class PictureGlyph;

class MailPresetGallery : public QWidget {
 public:
  // `writing`: the writing-style tiles rather than the themes. Pictures are read under
  // `root`.
  MailPresetGallery(Binding<MailOptions> options, bool writing, std::function<void()> picked,
                    const QString& root = kMailResourceRoot, QWidget* parent = nullptr);

  // Shows the bound options again: the active tile and the samples of the theme.
  void refresh();

  const std::vector<ArtworkChoiceButton*>& tiles() const { return tiles_; }
  // The picture file a tile shows; empty when it has none.
  QString picturePath(std::size_t tile) const;

 private:
  struct Tile {
    std::optional<MailTheme> theme;
    std::optional<MailWritingStyle> style;
  };
  void choose(const Tile& tile);

  Binding<MailOptions> options_;
  bool writing_;
  std::function<void()> picked_;
  QString root_;
  std::vector<Tile> choices_;
  std::vector<ArtworkChoiceButton*> tiles_;
  std::vector<PictureGlyph*> glyphs_;
};

}  // namespace kd
