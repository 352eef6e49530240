/*
 * Computes the values of a finish that stay the same from frame to frame, and keeps up to two sets
 * of them for reuse. Building a set samples the input at each pixel, notes where a row has
 * anything opaque or translucent, and lets the finish store its own fixed values. The cache builds
 * a new set only when neither kept one fits the frame.
 */
#include "shaders/render/FinishFields.h"

#include "artwork/compositor/PixelRows.h"
#include "shaders/render/FinishPass.h"

namespace kd {

// Time and pointer are left out, so a `prepare` function must not depend on them: its values would
// go stale while still fitting.
bool FinishFields::fits(const FinishFrame& frame, int targetWidth, int targetHeight) const {
  return effect == frame.effect && width == targetWidth && height == targetHeight && canvasScale == frame.canvasScale &&
         glossFace == frame.glossFace && input == frame.input && reverse == frame.reverse && material == frame.material;
}

std::shared_ptr<const FinishFields> makeFinishFields(const FinishFrame& frame, int width, int height) {
  auto fields = std::make_shared<FinishFields>();
  FinishFields& f = *fields;
  f.effect = frame.effect, f.width = width, f.height = height, f.canvasScale = frame.canvasScale;
  f.glossFace = frame.glossFace, f.input = frame.input, f.reverse = frame.reverse, f.material = frame.material;
  // The pass is given `f`, so the size and scale are filled in before it.
  const finish::Pass pass = finish::passFor(frame, width, height, f);

  f.luminanceLevel = pass.inputLevel;
  const QImage& level = frame.input->level(pass.inputLevel);
  f.luminanceWidth = level.width(), f.luminanceHeight = level.height();
  f.luminance.resize(static_cast<std::size_t>(level.width()) * static_cast<std::size_t>(level.height()));
  for (int y = 0; y < level.height(); ++y) {
    const std::uint32_t* row = argbRow(level, y);
    float* out = &f.luminance[static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width())];
    for (int x = 0; x < level.width(); ++x) {
      const std::uint32_t p = row[x];
      out[x] = (0.2126f * float((p >> 16) & 0xff) + 0.7152f * float((p >> 8) & 0xff) + 0.0722f * float(p & 0xff)) *
               (1.0f / 255);
    }
  }

  const finish::Finish& finish = finish::finishFor(index(frame.effect));
  const float scale = std::max(frame.canvasScale, 0.01f);
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  f.colour.resize(pixels);
  // A finish without `prepare` stores no values, and the array stays empty.
  f.count = finish.prepare ? finish.count : 0;
  f.values.resize(pixels * static_cast<std::size_t>(f.count));
  f.inputSpans.resize(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    FinishFields::Span& span = f.inputSpans[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      const auto i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      finish::Pixel p = finish::pixelAt(x, y, width, height, scale);
      p.c = f.colour[i] = pass.input(p.u, p.v);
      if (p.c.a > 0) {
        // The span is half open: visible pixels 3 to 7 give 3 and 8. Clear pixels between them are
        // included, and a clear row stays empty.
        if (span.begin == span.end) span.begin = x;
        span.end = x + 1;
      }
      // `p.c` must be set by now, since some finishes read it. With 5 values a pixel, pixel 10
      // starts at 50.
      if (f.count > 0) finish.prepare(pass, p, &f.values[i * static_cast<std::size_t>(f.count)]);
    }
  }
  return fields;
}

std::shared_ptr<const FinishFields> FinishFieldsCache::fieldsFor(const FinishFrame& frame, int width, int height) {
  std::lock_guard lock(mutex_);
  if (recent_ && recent_->fits(frame, width, height)) {
    // The count stops at the limit, so the older set is released once.
    if (recentInARow_ < kOlderFieldsUnused && ++recentInARow_ == kOlderFieldsUnused) older_.reset();
    return recent_;
  }
  recentInARow_ = 0;
  if (older_ && older_->fits(frame, width, height)) {
    // Swapping lets two alternating sizes go on without rebuilding.
    std::swap(recent_, older_);
    return recent_;
  }
  // Values of other pictures (an input since replaced) are dropped rather than kept.
  const bool samePictures = recent_ && recent_->input == frame.input && recent_->reverse == frame.reverse &&
                            recent_->material == frame.material;
  older_ = samePictures ? std::move(recent_) : nullptr;
  recent_ = makeFinishFields(frame, width, height);
  return recent_;
}

}  // namespace kd
