/*
 * Builds the picture a style starts from: it picks the source image, tints or hue-shifts it in
 * tint mode, and passes it through the treatment renderer when the treatment asks for that. Only
 * pictures that went through the renderer are cached, under a key of encoded artwork and settings.
 * The cache is shared by all threads and locked for the lookup and the insertion, but not while a
 * picture is being made.
 */
#include "artwork/compositor/StyleArtwork.h"

#include "artwork/compositor/ColorKernels.h"
#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/PaintDrawing.h"
#include "artwork/compositor/TreatmentRenderer.h"
#include "json/JsonFile.h"

#include <QCache>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace kd {

namespace {

// The identity of one treatment-rendered base.
struct RenderKey {
  std::optional<QByteArray> original;
  std::optional<Product> product;
  ArtworkTreatment treatment;
  // Tint, blend and hue stay empty outside tint mode, so changing them there still finds the same
  // entry.
  std::optional<QByteArray> tint;  // the encoded artworkTint, in tint mode only
  std::optional<std::string> blend;
  std::optional<double> hue;
  bool operator==(const RenderKey&) const = default;
};

template <class T>
std::size_t hashOptional(const std::optional<T>& v, std::size_t seed) {
  using ::qHash;
  using kd::qHash;
  // An empty value hashes like the number 0 and may collide with a real 0; operator== still tells
  // the two apart.
  return v ? qHash(*v, seed) : ::qHash(0, seed);
}

std::size_t qHash(const RenderKey& k, std::size_t seed = 0) {
  seed = hashOptional(k.original, seed);
  seed = hashOptional(k.product ? std::optional(static_cast<int>(*k.product)) : std::nullopt, seed);
  seed = kd::qHash(k.treatment, seed);
  seed = hashOptional(k.tint, seed);
  seed = hashOptional(k.blend ? std::optional(QByteArray::fromStdString(*k.blend)) : std::nullopt, seed);
  return hashOptional(k.hue, seed);
}

// Every entry costs 4 MiB whatever its size, so at most 16 fit in 64 MiB.
constexpr qsizetype kCacheLimit = 67'108'864;
constexpr qsizetype kEntryCost = 4'194'304;

// The mutex is needed for lookups too, because QCache::object() reorders the entries by last use.
struct RenderedBases {
  QMutex mutex;
  QCache<RenderKey, QImage> cache{kCacheLimit};
};

RenderedBases& renderedBases() {
  static RenderedBases bases;
  return bases;
}

// Absent and unreadable data both give a null image, which callers take as the sign to fall back.
QImage decoded(const std::optional<QByteArray>& data) { return data ? QImage::fromData(*data) : QImage(); }

// The custom artwork in place of `image` when the style's source is custom: square artwork
// as it is, other artwork centred on a transparent square measuring 256 units.
QImage unadjustedBase(const Style& style, const QImage& image) {
  if (style.artworkSource == ArtworkSource::original) return image;
  // With no source chosen, a custom icon being present is enough to select it.
  if (!style.artworkSource && !style.customIcon) return image;
  const QImage custom = decoded(style.customIcon);
  if (custom.isNull() || custom.width() <= 0 || custom.height() <= 0) return image;
  if (custom.width() == custom.height()) return custom;
  const int side = std::max(custom.width(), custom.height());
  // A 512 × 256 picture gets a 512-pixel square and is drawn at y = 128, leaving 128 clear rows
  // above and below.
  QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
  square.fill(Qt::transparent);
  {
    QPainter painter(&square);
    painter.drawImage(QPointF((side - custom.width()) / 2.0, (side - custom.height()) / 2.0), custom);
  }
  // Set after painting, since QPainter would otherwise scale the pixel offsets above by this
  // ratio. At 512 pixels and 256 units it is 2.
  square.setDevicePixelRatio(side / IconCanvas::units);
  return square;
}

RenderKey renderKey(const Style& style, const ArtworkTreatment& treatment, std::optional<Product> product,
                    const std::optional<QByteArray>& original) {
  const bool custom = style.source() == ArtworkSource::custom;
  RenderKey key{custom ? style.customIcon : original, custom ? std::nullopt : product, treatment, {}, {}, {}};
  if (treatment.mode == ArtworkColorMode::tint) {
    if (style.artworkTint) key.tint = QByteArray::fromStdString(encodeJsonText(*style.artworkTint));
    if (style.artworkBlend) key.blend = std::string(rawValue(*style.artworkBlend));
    key.hue = style.hue;
  }
  return key;
}

}  // namespace

QImage sourceImage(const Style& style, std::optional<Product> product, const std::optional<QByteArray>& original,
                   const ProductIcon& productIcon) {
  QImage start = decoded(original);
  if (start.isNull() && product && productIcon) start = productIcon(*product);
  return unadjustedBase(style, start);
}

QImage tintedBase(const Style& style, const QImage& image, std::optional<Product> product) {
  // An explicit tint outranks the hue, and a hue of 0 counts as none; both cases go on to the
  // blend with the selected tint.
  const bool huePath = !style.artworkTint && style.hue && !(*style.hue == 0);
  if (!huePath) {
    return applying(style.artworkBlend.value_or(ArtworkBlend::normal), image, style.selectedTint(), 0.65);
  }
  if (image.isNull()) return image;
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const double hue = *style.hue;
  // Chat's own artwork is multiplied by a colour instead of rotated, as rotating the hue of white
  // or grey would leave it as it is.
  if (product != Product::chat || style.source() == ArtworkSource::custom) {
    rotateHue(out, hue * std::numbers::pi / 180);
  } else {
    // Each channel multiplied by white blended towards the hue's colour.
    const double f = std::min(1.0, std::abs(hue) / 25) * 0.47;
    const AnimationTint target = style.selectedTint();
    // The strength f grows up to a hue of 25 degrees either way and then stays at 0.47. A target
    // channel of 0.14 then gives 1 + 0.47 × (0.14 − 1) ≈ 0.596, turning 255 into 152. For targets
    // within 0…1 no factor exceeds 1, so premultiplied colours stay within alpha.
    const auto blend = [f](double c) { return 1 + f * (c - 1); };
    ColorMatrix matrix;
    matrix.r = {blend(target.red), 0, 0, 0};
    matrix.g = {0, blend(target.green), 0, 0};
    matrix.b = {0, 0, blend(target.blue), 0};
    applyColorMatrix(out, matrix);
  }
  return out;
}

QImage base(const Style& style, std::optional<Product> product, const std::optional<QByteArray>& original,
            const ProductIcon& productIcon) {
  const ArtworkTreatment treatment = style.currentTreatment();
  const bool tintMode = treatment.mode == ArtworkColorMode::tint;
  const bool renders = treatment.needsRendering();
  std::optional<RenderKey> key;
  if (renders) {
    key = renderKey(style, treatment, product, original);
    RenderedBases& bases = renderedBases();
    QMutexLocker lock(&bases.mutex);
    // Copied while the lock is held: another thread's insertion could evict the entry and delete
    // the image behind the pointer. The copy shares its pixels, so it is cheap.
    if (const QImage* hit = bases.cache.object(*key)) return *hit;
  }
  const QImage unadjusted = sourceImage(style, product, original, productIcon);
  // Returning here keeps a missing picture out of the cache.
  if (unadjusted.isNull()) return {};
  const QImage tinted = tintMode ? tintedBase(style, unadjusted, product) : unadjusted;
  if (!renders) return tinted;
  const QImage rendered = TreatmentRenderer::render(tinted, treatment, TreatmentRenderer::defaultSide)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Two threads that miss on the same key both render it, and the later insertion replaces the
  // earlier one; this costs time but gives no wrong picture.
  RenderedBases& bases = renderedBases();
  QMutexLocker lock(&bases.mutex);
  // The cache owns the new QImage, which shares its pixels with the one returned.
  bases.cache.insert(*key, new QImage(rendered), kEntryCost);
  return rendered;
}

}  // namespace kd
