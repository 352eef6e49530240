/*
 * Runs the colour-treatment panel's logic: a chain of zero-delay timer steps reads the artwork,
 * renders one preview per mode and publishes the set once complete. Each step carries its job
 * number, and raising the shared job_ makes steps already queued stop. Edits take a copy of the
 * bound treatment, change it and write it back whole, then signal. They don't restart the
 * previews; only start() and a changed style do. Seeding and sampling depend on the palette and
 * raster from the first successful read.
 */
#include "artwork/controls/TreatmentPanelState.h"

#include "artwork/compositor/StyleArtwork.h"
#include "artwork/compositor/TreatmentRenderer.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kd {

namespace {

// The two targets a seeded replacement chooses between: a warm red and a violet.
constexpr InkColor kWarmTarget{1.0, 0.37, 0.28};
constexpr InkColor kCoolTarget{0.48, 0.31, 0.96};
// Palette colours whose largest and smallest components differ by more than this are
// colourful enough to be the first thing a user replaces.
constexpr double kColourfulSpread = 0.25;
// Spots of the artwork below this alpha are too faint to sample.
constexpr int kLeastSampledAlpha = 33;

double spread(const InkColor& c) { return std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue}); }

// The replacement a first turn to "Replace Colors" starts with; none for an empty palette.
std::optional<ColorReplacement> seededReplacement(std::span<const InkColor> palette) {
  if (palette.empty()) return std::nullopt;
  // Takes the first colourful entry in palette order, not the most colourful one. The comparison
  // is strict, so a spread of exactly 0.25 doesn't count; with no match the front entry is used.
  const auto colourful =
      std::find_if(palette.begin(), palette.end(), [](const InkColor& c) { return spread(c) > kColourfulSpread; });
  const InkColor source = colourful != palette.end() ? *colourful : palette.front();
  // The stock colour farther from the source, so the change shows; a tie takes the cool one.
  const bool warm = TreatmentRenderer::distance(kWarmTarget.rgb(), source.rgb()) >
                    TreatmentRenderer::distance(kCoolTarget.rgb(), source.rgb());
  return ColorReplacement{source, warm ? kWarmTarget : kCoolTarget, TreatmentPanelState::defaultRange};
}

}  // namespace

TreatmentPanelState::TreatmentPanelState(Binding<ArtworkTreatment> settings, Style style,
                                         std::optional<Product> product, Source source, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      style_(std::move(style)),
      product_(product),
      source_(std::move(source)) {}

void TreatmentPanelState::start() {
  started_ = true;
  restart();
}

void TreatmentPanelState::setStyle(const Style& style) {
  if (style == style_) return;
  // Kept even before start(), so the first job already renders with the latest style.
  style_ = style;
  if (started_) restart();
}

void TreatmentPanelState::restart() {
  // Raising the number first makes any queued step of the previous job return. Passing `this` as
  // the timer's context drops the callback if the panel state is destroyed.
  const std::uint64_t job = ++job_;
  QTimer::singleShot(0, this, [this, job] { step(job, 0); });
}

void TreatmentPanelState::step(std::uint64_t job, int index) {
  if (job != job_) return;  // a newer job took over; what this one rendered is dropped
  const std::vector<ArtworkColorMode> modes = allCases<ArtworkColorMode>();
  if (index == 0) {
    readSource();
    base_ = pixels_ ? pixels_->image(QSizeF(previewSide, previewSide)) : QImage();
    rendering_.clear();
    // Without artwork the job ends here: the previous previews stay, no signal is sent, and the
    // next restart tries the source again.
    if (base_.isNull()) return;
  } else {
    // Step 0 read the source, so step 1 renders modes[0] and the step equal to modes.size()
    // renders the last one and publishes.
    const ArtworkColorMode mode = modes[static_cast<std::size_t>(index - 1)];
    const QImage input = mode == ArtworkColorMode::tint ? tintedBase(style_, base_, product_) : base_;
    // The bound treatment is read anew at each step, so an edit made during a job reaches only the
    // modes still to come.
    rendering_[mode] = TreatmentRenderer::render(input, candidate(mode), previewSide);
    if (static_cast<std::size_t>(index) == modes.size()) {
      previews_ = std::exchange(rendering_, {});
      emit previewsChanged();
      return;
    }
  }
  // Each step is a turn of its own, so input waits for at most one of them.
  QTimer::singleShot(0, this, [this, job, index] { step(job, index + 1); });
}

void TreatmentPanelState::readSource() {
  // A non-null source preview marks the read as done, so later jobs reuse the raster and palette.
  if (!sourcePreview_.isNull()) return;
  QImage image = source_ ? source_() : QImage();
  if (image.isNull()) return;
  pixels_ = IconPixels::make(image, previewSide);
  palette_ = pixels_ ? pixels_->palette() : std::vector<InkColor>();
  sourcePreview_ = std::move(image);
  emit sourceChanged();
}

ArtworkTreatment TreatmentPanelState::candidate(ArtworkColorMode mode) const {
  return candidate(settings_.get(), mode, palette_);
}

ArtworkTreatment TreatmentPanelState::candidate(const ArtworkTreatment& bound, ArtworkColorMode mode,
                                                std::span<const InkColor> palette) {
  ArtworkTreatment result = bound;
  result.mode = mode;
  // An empty list in a treatment already in replace mode stays empty, so a user who removed every
  // replacement doesn't get a seeded one back.
  if (mode == ArtworkColorMode::replace && bound.mode != ArtworkColorMode::replace && result.replacements.empty()) {
    if (const auto seeded = seededReplacement(palette)) result.replacements = {*seeded};
  }
  return result;
}

void TreatmentPanelState::write(const ArtworkTreatment& treatment) {
  settings_.set(treatment);
  emit treatmentWritten();
}

void TreatmentPanelState::setSelected(std::optional<InkColor> color) {
  if (color == selected_) return;
  selected_ = color;
  emit selectionChanged();
}

void TreatmentPanelState::choose(ArtworkColorMode mode) { write(candidate(mode)); }

void TreatmentPanelState::select(const InkColor& color) {
  // Selection changes even when the colour already has a replacement; only the write is skipped
  // then.
  setSelected(color);
  ArtworkTreatment treatment = settings_.get();
  const bool present = std::any_of(treatment.replacements.begin(), treatment.replacements.end(),
                                   [&](const ColorReplacement& r) { return r.source == color; });
  if (present) return;
  treatment.replacements.push_back({color, color, defaultRange});
  write(treatment);
}

void TreatmentPanelState::sample(QPointF point) {
  if (!pixels_) return;
  const int side = pixels_->side();
  const auto cell = [side](double at) {
    // Scales panel units to raster cells, then clamps. With side 160, 79.9 gives 159.8 and cell
    // 159; 80 gives 160, clamped to 159; -5 becomes 0.
    return static_cast<int>(std::clamp(std::trunc(at / sampleSide * side), 0.0, side - 1.0));
  };
  // Row-major offset at four bytes per pixel, the fourth being alpha: cell (20, 20) at side 160
  // gives (20 * 160 + 20) * 4 = 12880.
  const std::size_t offset = (static_cast<std::size_t>(cell(point.y())) * static_cast<std::size_t>(side) +
                              static_cast<std::size_t>(cell(point.x()))) *
                             4;
  if (pixels_->bytes()[offset + 3] < kLeastSampledAlpha) return;
  if (const std::optional<InkColor> color = pixels_->sample(offset)) select(*color);
}

void TreatmentPanelState::adjust(const InkColor& source) { setSelected(source); }

void TreatmentPanelState::remove(const InkColor& source) {
  if (selected_ == source) setSelected(std::nullopt);
  ArtworkTreatment treatment = settings_.get();
  std::erase_if(treatment.replacements, [&](const ColorReplacement& r) { return r.source == source; });
  write(treatment);
}

void TreatmentPanelState::setDark(const InkColor& ink) {
  ArtworkTreatment treatment = settings_.get();
  treatment.dark = ink;
  write(treatment);
}

void TreatmentPanelState::setLight(const InkColor& ink) {
  ArtworkTreatment treatment = settings_.get();
  treatment.light = ink;
  write(treatment);
}

void TreatmentPanelState::swapInks() {
  // The copy is needed because setDark overwrites the dark ink before setLight uses it. setLight
  // reads the binding again, so the first write must be visible by then.
  const ArtworkTreatment old = settings_.get();
  setDark(old.light);
  setLight(old.dark);
}

void TreatmentPanelState::setTarget(std::size_t index, const InkColor& target) {
  ArtworkTreatment treatment = settings_.get();
  if (index >= treatment.replacements.size()) return;
  treatment.replacements[index].target = target;
  write(treatment);
}

void TreatmentPanelState::setRange(std::size_t index, double range) {
  ArtworkTreatment treatment = settings_.get();
  if (index >= treatment.replacements.size()) return;
  treatment.replacements[index].range = range;
  write(treatment);
}

}  // namespace kd
