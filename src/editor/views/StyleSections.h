// The controls of the Artwork, Color and Emblem rows of the inspector column.
#pragma once

#include "editor/InspectorModel.h"
#include "editor/views/InspectorPanes.h"
#include "editor/views/SectionBody.h"

#include <optional>
#include <string>

class QPushButton;

namespace kd {

class ArtworkImport;
class ArtworkChoiceButton;
class OriginalArtworkGlyph;
class TreatmentControls;

// Where the base artwork comes from: the app's own, or a custom file, with the file's name.
class ArtworkSection : public SectionBody {
 public:
  // `contribute` opens the contribution form and `library` the icon library sheet;
  // unset, the section offers neither.
  ArtworkSection(InspectorModel& model, ArtworkImport& import,
                 std::function<void(QWidget*, const ArtworkContribution&)> contribute = {},
                 std::function<void(QWidget*, const LibraryBrowse&)> library = {}, QWidget* parent = nullptr);
  void refresh() override;
  ArtworkChoiceButton* originalTile() const { return original_; }
  ArtworkChoiceButton* customTile() const { return custom_; }
  ArtworkChoiceButton* libraryTile() const { return library_; }
  QPushButton* contributeButton() const { return contribute_; }

 private:
  void chooseCustom();
  void browseLibrary(const std::function<void(QWidget*, const LibraryBrowse&)>& open);

  InspectorModel& model_;
  ArtworkImport& import_;
  ArtworkChoiceButton* original_;
  ArtworkChoiceButton* custom_;
  ArtworkChoiceButton* library_ = nullptr;
  OriginalArtworkGlyph* glyph_;
  QPushButton* contribute_ = nullptr;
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
