// The colour-treatment panel of the editor's inspector. A row of four mode tiles, each
// showing the edited artwork rendered in its mode; below it the inks of "Two Inks", or
// for "Replace Colors" the source artwork to sample from, its palette and one row per
// replacement with its target and range. Every edit goes through the binding.
//
// The embedding inspector gives the panel an identity (at least a TreatmentSourceID of
// the edited artwork) and makes a new panel whenever it changes; within one panel the
// source artwork is read once. It calls setStyle with each new edited style.
#pragma once

#include "artwork/controls/Binding.h"
#include "artwork/controls/TreatmentPanelState.h"

#include <QWidget>

#include <map>
#include <vector>

class QSlider;

namespace kd {

class CircleSwatch;
class ColorWell;
class SamplingImage;
class SwatchGrid;
class TreatmentChoice;

class TreatmentControls : public QWidget {
  Q_OBJECT
 public:
  static constexpr int spacing = 9;  // between the panel's items
  static constexpr int sampleSide = 80;
  static constexpr int paletteSwatch = 19;
  static constexpr int sourceSwatch = 16;

  // `settings` binds the edited style's current treatment; `product` is the AI product
  // of an edited live icon (none for an installed app); `source` supplies the artwork.
  TreatmentControls(Binding<ArtworkTreatment> settings, const Style& style, std::optional<Product> product,
                    TreatmentPanelState::Source source, QWidget* parent = nullptr);

  // Takes the edited style after any change: shows the bound treatment again and, for a
  // style other than the last, renders the previews again.
  void setStyle(const Style& style);

  const TreatmentPanelState& state() const { return state_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct ReplacementRow {
    InkColor source;
    QWidget* row;
    ColorWell* target;
    QWidget* rangeRow;
    QSlider* range;
  };

  QWidget* makeModeRow();
  QWidget* makeInksRow();
  QWidget* makeReplaceSection();
  ReplacementRow makeReplacementRow(std::size_t index, const ColorReplacement& replacement);
  void showSource();
  void showPreviews();
  // Shows the bound treatment and the selection.
  void sync();
  void syncReplacements(const ArtworkTreatment& treatment);

  TreatmentPanelState state_;
  bool shown_ = false;

  std::map<ArtworkColorMode, TreatmentChoice*> tiles_;
  QWidget* inksRow_ = nullptr;
  ColorWell* dark_ = nullptr;
  ColorWell* light_ = nullptr;
  QWidget* replaceSection_ = nullptr;
  SamplingImage* sample_ = nullptr;
  SwatchGrid* swatches_ = nullptr;
  QWidget* replacementList_ = nullptr;
  std::vector<ReplacementRow> rows_;
};

}  // namespace kd
