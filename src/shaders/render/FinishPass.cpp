#include "shaders/render/FinishPass.h"

#include "artwork/compositor/PixelRows.h"

namespace kd {

namespace {

std::uint32_t pack(Rgba c) {
  // Premultiplied: no channel above alpha.
  const float a = finish::clamp01(c.a);
  const auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255 + 0.5f); };
  const std::uint32_t alpha = byte(a);
  const auto channel = [&](float v) { return std::min(byte(std::clamp(v, 0.0f, a)), alpha); };
  return packArgb(alpha, channel(c.r), channel(c.g), channel(c.b));
}

}  // namespace

namespace finish {

Pass passFor(const FinishFrame& frame, int width, int height, const FinishFields& fields) {
  const float scale = std::max(frame.canvasScale, 0.01f);
  return {frame, frame.input->levelFor(width / scale), scale / float(width), float(height), fields};
}

}  // namespace finish

void renderFinishRows(QImage& target, const FinishFrame& frame, int first, int end) {
  Q_ASSERT(isPremultipliedArgb(target));
  Q_ASSERT(frame.input && frame.reverse && frame.material);
  Q_ASSERT(0 <= first && first <= end && end <= target.height());
  const int width = target.width(), height = target.height();
  const std::shared_ptr<const FinishFields> fields =
      frame.fields ? frame.fields->fieldsFor(frame, width, height) : makeFinishFields(frame, width, height);
  const finish::Pass pass = finish::passFor(frame, width, height, *fields);
  const float scale = std::max(frame.canvasScale, 0.01f);
  const finish::Finish& finish = finish::finishFor(index(frame.effect));
  const float strength = finish::clamp01(frame.strength);
  const auto count = static_cast<std::size_t>(fields->count);
  for (int y = first; y < end; ++y) {
    std::uint32_t* row = argbRow(target, y);
    const auto start = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    const Rgba* colour = &fields->colour[start];
    const float* fixed = fields->values.data() + start * count;
    for (int x = 0; x < width; ++x, fixed += count) {
      finish::Pixel p = finish::pixelAt(x, y, width, height, scale);
      p.c = colour[x];
      p.fixed = fixed;
      if (strength >= 1) {
        row[x] = pack(finish.shade(pass, p));
      } else {
        const Rgba shaded = strength > 0 ? finish.shade(pass, p) : p.c;
        row[x] = pack(finish::mix(p.c, shaded, strength));
      }
    }
  }
  if (frame.tufts && strength > 0) finish::drawTufts(target, pass, first, end);
}

}  // namespace kd
