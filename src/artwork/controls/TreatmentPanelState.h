// What the colour-treatment panel knows and does, apart from its widgets: the source
// artwork captured once per panel with its 160-pixel raster and palette, the four mode
// previews, the selected source colour, and every edit it writes into the bound
// treatment. Previews are rendered by a job that does one step per turn of the event
// loop (reading the source, then one mode each), so input is never held up by more than
// one 160-pixel render; a newer job drops an older one at its next step.
#pragma once

#include "artwork/compositor/IconPixels.h"
#include "artwork/controls/Binding.h"
#include "artwork/records/ArtworkTreatment.h"
#include "live/ai/product/Product.h"
#include "records/Style.h"

#include <QImage>
#include <QObject>
#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace kd {

class TreatmentPanelState : public QObject {
  Q_OBJECT
 public:
  // Supplies the edited item's source artwork, before hue shift, tint and treatment; a
  // null image when there is none (yet).
  using Source = std::function<QImage()>;

  // Pixels per side of the raster the previews and the palette come from.
  static constexpr int previewSide = 160;
  // Side of the source image shown for sampling, in device-independent pixels.
  static constexpr double sampleSide = 80;
  // The range a new replacement starts with.
  static constexpr double defaultRange = 0.5;

  TreatmentPanelState(Binding<ArtworkTreatment> settings, Style style, std::optional<Product> product, Source source,
                      QObject* parent = nullptr);

  ArtworkTreatment treatment() const { return settings_.get(); }
  const Style& style() const { return style_; }

  // Starts the preview job; the panel calls it when first shown.
  void start();
  // Takes the edited style; a style other than the last restarts a started job.
  void setStyle(const Style& style);

  const std::map<ArtworkColorMode, QImage>& previews() const { return previews_; }
  // The source artwork as first read; null until a read succeeds.
  const QImage& sourcePreview() const { return sourcePreview_; }
  const std::optional<IconPixels>& pixels() const { return pixels_; }
  const std::vector<InkColor>& palette() const { return palette_; }
  const std::optional<InkColor>& selected() const { return selected_; }

  // The treatment a mode's tile shows and applies: the bound one in that mode, seeded
  // with one replacement from the palette when it first turns to "Replace Colors".
  ArtworkTreatment candidate(ArtworkColorMode mode) const;
  static ArtworkTreatment candidate(const ArtworkTreatment& bound, ArtworkColorMode mode,
                                    std::span<const InkColor> palette);

  // Edits, each written through the binding.
  void choose(ArtworkColorMode mode);
  // Selects a source colour, adding an unchanging replacement for it when it has none.
  void select(const InkColor& color);
  // Samples the source artwork at `point` of the shown sampling image (origin top left)
  // and selects the colour there; transparent spots and a missing raster do nothing.
  void sample(QPointF point);
  // Shows the range of a replacement's source; writes nothing.
  void adjust(const InkColor& source);
  // Removes every replacement with this source.
  void remove(const InkColor& source);
  void setDark(const InkColor& ink);
  void setLight(const InkColor& ink);
  // Exchanges the inks in two writes: the dark ink first, then the light one.
  void swapInks();
  // The target or range of the replacement at `index`; an index past the list does nothing.
  void setTarget(std::size_t index, const InkColor& target);
  void setRange(std::size_t index, double range);

 signals:
  // A complete set of four previews replaced the last one.
  void previewsChanged();
  // The source artwork, its raster and its palette were read.
  void sourceChanged();
  void selectionChanged();
  // The panel wrote the bound treatment.
  void treatmentWritten();

 private:
  void restart();
  void step(std::uint64_t job, int index);
  void readSource();
  void write(const ArtworkTreatment& treatment);
  void setSelected(std::optional<InkColor> color);

  Binding<ArtworkTreatment> settings_;
  Style style_;
  std::optional<Product> product_;
  Source source_;

  std::map<ArtworkColorMode, QImage> previews_;
  QImage sourcePreview_;
  std::optional<IconPixels> pixels_;
  std::vector<InkColor> palette_;
  std::optional<InkColor> selected_;

  bool started_ = false;
  std::uint64_t job_ = 0;                         // the running job; older jobs stop at their next step
  QImage base_;                                   // the running job's 160-pixel artwork
  std::map<ArtworkColorMode, QImage> rendering_;  // the running job's previews so far
};

}  // namespace kd
