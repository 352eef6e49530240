// A StageModel that a test fills: it records notes and composes a plain square whose
// colour shows the usage it was composed with.
#pragma once

#include "artwork/compositor/Compositor.h"
#include "editor/StageModel.h"

#include <vector>

namespace kd {

// Keeps the whole stage state in public fields that a test sets directly and the getters hand
// back. setStyle, setSample and setExample write their field and emit changed, while assigning a
// field emits nothing, so a test that does so must emit changed itself if a listener should
// notice. setNote only appends to a list. The composed images are flat squares, so the usage
// behind an icon can be read from one pixel.
class FakeStageModel : public StageModel {
 public:
  std::optional<QUuid> selection() const override { return selected; }
  std::optional<LocalApp> localApp() const override { return app; }
  std::optional<LocalApp> effectApp() const override { return app; }
  bool profileSelected() const override { return profile; }
  Style style() const override { return currentStyle; }
  bool restored() const override { return restoredOn; }
  std::optional<std::string> appPath() const override { return path; }
  QImage appIcon(int side) const override {
    if (!path) return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    return image;
  }
  QImage appBase() const override { return appBaseImage; }
  bool hasBase() const override { return base; }
  QImage previewIcon(int side, std::optional<double> used, const std::optional<WeeklyCountdown>&,
                     PreviewTargets* targets) const override {
    // Counted before the base check, so a call that returns a null image for want of a base still
    // counts.
    ++composes;
    if (!base) return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // Maps 0 to 100 percent onto hues 0 to 0.8, so 50 gives 0.4. Stopping at 0.8 keeps 100 percent
    // from wrapping round to the red of 0 percent. Grey means no usage was passed.
    image.fill(used ? QColor::fromHsvF(static_cast<float>(*used / 100 * 0.8), 0.8F, 0.9F) : QColor(Qt::gray));
    if (targets) {
      targets->addArtwork(image);
      for (const PreviewTargets::Region& region : regions) targets->add(region.name, region.rect);
      // The emblem's box where the style puts it, as the compositor records it.
      if (currentStyle.emblem) targets->add("Emblem", emblemPlacement(currentStyle, {1, 1}).rect);
    }
    return image;
  }
  void setStyle(const Style& style) override {
    currentStyle = style;
    ++styleWrites;
    emit changed();
  }
  // Ignores `base`: the transition is made from a grey square even when previewIcon would return a
  // null image.
  std::optional<UsageTransition> usageTransition(double from, double to, bool live,
                                                 const std::optional<WeeklyCountdown>& countdown) const override {
    QImage square(64, 64, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::gray);
    return UsageTransition::make(square, currentStyle, from, to, live, countdown);
  }
  std::array<QImage, 4> neighborIcons() const override {
    std::array<QImage, 4> icons;
    const QColor colors[] = {Qt::blue, Qt::cyan, Qt::yellow, Qt::green};
    for (int i = 0; i < 4; ++i) {
      icons[i] = QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
      icons[i].fill(colors[i]);
    }
    return icons;
  }
  bool sample() const override { return sampleOn; }
  void setSample(bool on) override {
    sampleOn = on;
    emit changed();
  }
  double example() const override { return examplePercent; }
  void setExample(double percent) override {
    examplePercent = percent;
    emit changed();
  }
  void setNote(const std::string& text) override { notes.push_back(text); }

  std::optional<QUuid> selected;
  std::optional<LocalApp> app;
  bool profile = false;
  Style currentStyle;
  bool restoredOn = false;
  std::optional<std::string> path;
  bool base = true;
  QImage appBaseImage;
  bool sampleOn = false;
  double examplePercent = 47;
  std::vector<std::string> notes;
  // Mutable because previewIcon is const and still has to count.
  mutable int composes = 0;
  // Counts each setStyle call, including one that passes an equal style.
  int styleWrites = 0;
  // Parts the composed icon records besides its artwork and emblem.
  std::vector<PreviewTargets::Region> regions;
};

}  // namespace kd
