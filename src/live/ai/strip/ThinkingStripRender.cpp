/*
 * Renders a whole animation cycle into one sprite sheet. What stays the same across frames (base
 * layer, foreground, pass tables, glow height) is prepared once; then each frame gets its own
 * canvas, where light, marks, water or edge glow, and foreground are laid down in that order
 * before the pixels are copied into their cell. The order matters, since the water takes the lit
 * frame as its input and the foreground has to stay on top. startThinkingStrip wraps the same
 * render for a thread pool and ties it to a stop source.
 */
#include "live/ai/strip/ThinkingStripRender.h"

#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/MaskKernels.h"
#include "live/ai/strip/ThinkingPasses.h"
#include "platform/RunOnPool.h"

#include <QMetaObject>

#include <sys/mman.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace kd {

namespace {

const QRectF kCanvas(0, 0, IconCanvas::units, IconCanvas::units);

// `image` drawn onto a transparent square of `side` pixels, premultiplied ARGB32.
QImage onSquare(const QImage& image, int side) {
  // A null image leaves the square transparent.
  IconCanvas canvas(side);
  if (!image.isNull()) drawUpright(canvas.painter(), image, kCanvas);
  QImage square = canvas.finish();
  // A ratio carried over from a high-density screen would make the square's logical size differ
  // from its pixel size.
  square.setDevicePixelRatio(1);
  return square;
}

// The tracer's light as the water shows it: a wide and a narrow blur, the narrow one on
// top. A solid tint's light is that colour times its alpha, so only the alpha is blurred.
QImage blurredTracerLight(const QImage& light, const StripTables& tables) {
  // A gradient's colour varies from pixel to pixel, so all the channels need blurring here.
  if (tables.tints.size() != 3) {
    QImage wide = gaussianBlurChannels(light, 3);
    QPainter painter(&wide);
    painter.drawImage(0, 0, gaussianBlurChannels(light, 1.1));
    return wide;
  }
  const QImage alpha = alphaToGrey(light);
  const QImage wide = gaussianBlur(alpha, 3), narrow = gaussianBlur(alpha, 1.1);
  const float* t = tables.tints.data();
  QImage result(light.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < light.height(); ++y) {
    const uchar* w = wide.constScanLine(y);
    const uchar* n = narrow.constScanLine(y);
    auto* out = reinterpret_cast<std::uint32_t*>(result.scanLine(y));
    for (int x = 0; x < light.width(); ++x) {
      // Source-over worked out by hand, matching what the painter does in the branch above: narrow
      // 100 over wide 60 gives 100 + 60·155/255 = 136.5. Scaling the tint by this alpha keeps the
      // result premultiplied.
      const float a = static_cast<float>(n[x]) + static_cast<float>(w[x]) * static_cast<float>(255 - n[x]) / 255.0f;
      const auto channel = [a](float c) { return static_cast<std::uint32_t>(c * a); };
      out[x] = static_cast<std::uint32_t>(a) << 24 | channel(t[0]) << 16 | channel(t[1]) << 8 | channel(t[2]);
    }
  }
  return result;
}

// Copies an ARGB32 frame into its cell of the RGBA sheet: red and blue trade places in
// each word (little-endian), which the compiler does four pixels at a time.
void copyIntoSheet(const QImage& frame, QImage& sheet, int column, int row, int side) {
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
  for (int y = 0; y < side; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y));
    // scanLine writes in place while the sheet is the sole holder of its data; a second QImage
    // sharing it would force a copy of the whole sheet.
    auto* out =
        reinterpret_cast<std::uint32_t*>(sheet.scanLine(row * side + y)) + static_cast<std::ptrdiff_t>(column) * side;
    for (int x = 0; x < side; ++x) {
      const std::uint32_t p = in[x];
      // Alpha and green stay put: 0xff102030 becomes 0xff302010.
      out[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
  }
}

// A sheet in memory of its own, backed by huge pages where the system grants them: a live
// water sheet is 71 MB written once, and faulting it in 4 KB pages cost a fifth of a render.
QImage sheetImage(QSize size) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  const std::size_t bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
  // aligned_alloc wants a size that is a multiple of the alignment. A live water sheet of 4224 ×
  // 4224 pixels rounds up to 35 huge pages, a gallery sheet to one. The memory comes
  // uninitialised.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = rounded > 0 ? std::aligned_alloc(kHugePage, rounded) : nullptr;
  if (memory == nullptr) return {};
  // The call is a hint, so its result is ignored: if refused, the memory still works with ordinary
  // pages.
  madvise(memory, rounded, MADV_HUGEPAGE);
  return {static_cast<uchar*>(memory),
          size.width(),
          size.height(),
          static_cast<qsizetype>(size.width()) * 4,
          QImage::Format_RGBA8888_Premultiplied,
          [](void* data) { std::free(data); },
          memory};
}

bool needsContours(ThinkingAnimation animation) {
  return animation == ThinkingAnimation::tracer || animation == ThinkingAnimation::continuous;
}

}  // namespace

std::optional<ThinkingStrip> renderThinkingStrip(const QImage& base, const Style& style, std::optional<double> used,
                                                 bool thinking, std::optional<Product> product, double waterTilt,
                                                 const std::optional<WeeklyCountdown>& countdown,
                                                 ThinkingStrip::Surface surface, const StripWater& water,
                                                 const std::stop_token& stop) {
  if (used && !std::isfinite(*used)) used.reset();
  if (!std::isfinite(waterTilt)) waterTilt = 0;
  // Water needs a level, so without a usage value the strip falls back to the plain icon even if
  // the style asks for water.
  const bool waterMode = used && style.usesWater();
  const StripGeometry g = stripGeometry(surface, waterMode);
  const int s = g.side;

  // In water mode the level is shown by the water, so the base goes in without the usage
  // background.
  const QImage baseLayer =
      waterMode ? onSquare(base, s)
                : onSquare(artwork(base, style, used, {.layer = ArtworkLayer::background, .rasterSide = s}), s);
  const bool showsPercentage = used && style.showsUsage() && style.hidePercentage != true;
  const QImage foreground =
      style.emblem || countdown || showsPercentage
          ? artwork(base, style, used, {.layer = ArtworkLayer::foreground, .countdown = countdown, .rasterSide = s})
          : QImage();

  // An idle strip becomes the none animation, which switches off both passes, while the water
  // still moves.
  const ThinkingAnimation animation = thinking ? style.animation(product) : ThinkingAnimation::none;
  const StripTables tables = makeStripTables(animation, style.tint(), s,
                                             needsContours(animation) ? glyphContours(base) : std::vector<Contour>{});
  const bool tracesWater = waterMode && !tables.edgeMask.empty();

  std::optional<double> glowHeight;
  if (!waterMode && used && style.showsUsage() && style.fillEdge == true) {
    const double percent = style.displayedPercent(*used);
    // At 0 and 100 percent there is no glow. At 50 its height is 50·205/100 + 26 = 128.5 canvas
    // units.
    if (percent > 0 && percent < 100) glowHeight = percent * 205 / 100 + 26;
  }

  QImage sheet = sheetImage(g.sheetSize());
  if (sheet.isNull() || baseLayer.isNull()) return std::nullopt;
  // Every frame overwrites its cell, so only the cells after the last frame are cleared.
  for (int k = g.frameCount; k < g.columns * g.rows; ++k) {
    for (int y = 0; y < s; ++y) {
      std::memset(sheet.scanLine((k / g.columns) * s + y) + static_cast<std::ptrdiff_t>(k % g.columns) * s * 4, 0,
                  static_cast<std::size_t>(s) * 4);
    }
  }

  for (int k = 0; k < g.frameCount; ++k) {
    if (stop.stop_requested()) return std::nullopt;
    // p stops short of 1, so the last frame leads into the first instead of repeating it.
    const double p = static_cast<double>(k) / g.frameCount;
    IconCanvas canvas(s);
    QImage tracerLight;
    if (tracesWater) tracerLight = QImage(s, s, QImage::Format_ARGB32_Premultiplied);
    // Writes raw rows over the whole canvas, so it has to come before anything is painted.
    mixLight(baseLayer, canvas.image(), tables, p, tracesWater ? &tracerLight : nullptr);
    QPainter& painter = canvas.painter();
    if (tables.drawsMarks()) {
      painter.save();
      painter.scale(IconCanvas::units / s, IconCanvas::units / s);  // pixels, y up
      drawMarks(painter, tables, p);
      painter.restore();
    }
    if (waterMode && water.frame) {
      // The canvas is drawn on again below, so the water gets a copy of its own. When idle nothing
      // has changed the base layer and it can be passed directly.
      const QImage frameImage = thinking ? canvas.image().copy() : baseLayer;
      const QImage waterImage = water.frame({
          .base = frameImage,
          .level = style.displayedPercent(*used) / 100,
          .slope = waterTilt,
          .time = 2 * std::numbers::pi * p / 1.45,
          .kick = 0,
          .color = style.liquidColor(),
          .refraction = style.waterRefraction.value_or(1),
          .submergedLight = thinking && water.lightSource ? water.lightSource(frameImage, baseLayer) : QImage(),
          .tracerLight = tracesWater ? blurredTracerLight(tracerLight, tables) : QImage(),
          .circular = false,
          .rasterSide = s,
      });
      painter.save();
      // Keeps the water inside the icon's shape.
      painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
      drawUpright(painter, waterImage, kCanvas);
      painter.restore();
    } else if (glowHeight) {
      drawEdgeGlow(canvas, kCanvas, *glowHeight, 0.25, style.color(), 0);
    }
    if (!foreground.isNull()) drawUpright(painter, foreground, kCanvas);
    const QImage frame = canvas.finish();
    copyIntoSheet(frame, sheet, k % g.columns, k / g.columns, s);
  }
  return ThinkingStrip{sheet, s, g.columns, g.rows, g.frameCount};
}

std::stop_source startThinkingStrip(QObject* receiver, StripRequest request, StripWater water,
                                    std::function<void(std::optional<ThinkingStrip>)> done) {
  std::stop_source source;
  if (request.base.isNull()) {
    // Queued even though the answer is known, so done runs after this function has returned, as it
    // does for a real render.
    QMetaObject::invokeMethod(
        receiver, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
    return source;
  }
  // The tracer and the water read the base at a fixed working size.
  request.base = onSquare(request.base, 512);
  const std::stop_token stop = source.get_token();
  platform::runOnPool(
      receiver,
      [request = std::move(request), water = std::move(water), stop] {
        return renderThinkingStrip(request.base, request.style, request.used, request.thinking, request.product,
                                   request.waterTilt, request.countdown, request.surface, water, stop);
      },
      [done = std::move(done), stop](std::optional<ThinkingStrip> strip) {
        // Checked again here because a stop may come after the last frame but before the result is
        // delivered.
        if (!stop.stop_requested()) done(std::move(strip));
      });
  return source;
}

}  // namespace kd
