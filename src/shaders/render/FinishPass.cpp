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

void renderFinishRows(QImage& target, const FinishFrame& frame, int first, int end) {
  Q_ASSERT(isPremultipliedArgb(target));
  Q_ASSERT(frame.input && frame.reverse && frame.material);
  Q_ASSERT(0 <= first && first <= end && end <= target.height());
  const int width = target.width(), height = target.height();
  const float scale = std::max(frame.canvasScale, 0.01f);
  const finish::Pass pass{frame, frame.input->levelFor(width / scale), scale / float(width), float(height)};
  const finish::FinishFunction shade = finish::finishFor(index(frame.effect));
  const float strength = finish::clamp01(frame.strength);
  for (int y = first; y < end; ++y) {
    std::uint32_t* row = argbRow(target, y);
    const float ty = (y + 0.5f) / float(height);
    const float v = (ty - 0.5f) * scale + 0.5f;
    for (int x = 0; x < width; ++x) {
      const float tx = (x + 0.5f) / float(width);
      finish::Pixel p{(tx - 0.5f) * scale + 0.5f, v, tx, ty, {}};
      p.c = pass.input(p.u, p.v);
      const Rgba shaded = strength > 0 ? shade(pass, p) : p.c;
      row[x] = pack(finish::mix(p.c, shaded, strength));
    }
  }
  if (frame.tufts && strength > 0) finish::drawTufts(target, pass, first, end);
}

}  // namespace kd
