// The controls of the Artwork, Color and Emblem rows of the inspector column.
#pragma once

#include "editor/InspectorModel.h"
#include "editor/views/SectionBody.h"

#include <optional>
#include <string>

namespace kd {

class ArtworkImport;
class ArtworkChoiceButton;
class OriginalArtworkGlyph;
class TreatmentControls;

// Where the base artwork comes from: the app's own, or a custom file, with the file's name.
class ArtworkSection : public SectionBody {
 public:
  ArtworkSection(InspectorModel& model, ArtworkImport& import, QWidget* parent = nullptr);
  void refresh() override;
  ArtworkChoiceButton* originalTile() const { return original_; }
  ArtworkChoiceButton* customTile() const { return custom_; }

 private:
  void chooseCustom();

  InspectorModel& model_;
  ArtworkImport& import_;
  ArtworkChoiceButton* original_;
  ArtworkChoiceButton* custom_;
  OriginalArtworkGlyph* glyph_;
};

// The colour treatment panel, and while the mode is Tint the artwork's paint and blend.
class ColorSection : public SectionBody {
 public:
  ColorSection(InspectorModel& model, QWidget* parent = nullptr);
  void refresh() override;
  TreatmentControls* treatment() const { return treatment_; }

 private:
  // What the treatment panel is made from; a change makes a new panel.
  struct PanelKey {
    std::optional<QUuid> selection;
    ArtworkSource source = ArtworkSource::original;
    std::optional<QByteArray> artwork;
    std::optional<FinderFace> face;
    std::string originalTitle;
    std::optional<MessagesOptions> messages;
    std::optional<SafariCompass> compass;
    bool operator==(const PanelKey&) const = default;
  };
  PanelKey panelKey() const;
  void rebuildPanel();

  InspectorModel& model_;
  QWidget* panelHost_;
  TreatmentControls* treatment_ = nullptr;
  std::optional<PanelKey> key_;
};

// The emblem: an image or an emoji, its shadow, placement and size.
class EmblemSection : public SectionBody {
 public:
  EmblemSection(InspectorModel& model, ArtworkImport& import, QWidget* parent = nullptr);
  ArtworkChoiceButton* imageTile() const { return image_; }
  ArtworkChoiceButton* emojiTile() const { return emoji_; }
  QWidget* emojiPopover() const { return popover_; }

 private:
  InspectorModel& model_;
  ArtworkChoiceButton* image_;
  ArtworkChoiceButton* emoji_;
  QWidget* popover_ = nullptr;
};

}  // namespace kd
