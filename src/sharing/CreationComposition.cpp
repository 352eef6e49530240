/*
 * Paints a share card in points and renders it to an image. Positions and sizes come from the
 * card's design size, and the painter's transform turns them into pixels. draw() lays down the
 * gradient, then the icon or the before-and-after pair, then the brand mark, so later layers cover
 * earlier ones. The shadow and the arrow need real pixels and read the scale back from the
 * transform, so render() scales the painter before it calls draw().
 */
#include "sharing/CreationComposition.h"

#include "artwork/compositor/MaskKernels.h"
#include "artwork/controls/symbols/ControlSymbols.h"
#include "sharing/StudioBrandArtwork.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kd::sharing {
namespace {

constexpr double kSingleFrame = 288;
constexpr double kStoryOriginal = 130;
constexpr double kStoryFrame = 280;
constexpr double kStorySpacing = 10;
constexpr double kPairOriginal = 99;
constexpr double kPairFrame = 206;
constexpr double kPairSpacing = 6;
constexpr double kPairLargest = 1.42;
constexpr double kBadgeRatio = 1.32;
constexpr double kArrowSide = 20;
constexpr double kMarkBottom = 14;
constexpr double kMarkSpacing = 4;
constexpr double kGlyphSide = 32;
constexpr double kAppIconSide = 20;
constexpr double kWordmarkWidth = 100;
// The tile's shadow: black at 0.16, blur radius 6, 4 points down.
constexpr double kShadowOpacity = 0.16;
constexpr double kShadowRadius = 6;
constexpr double kShadowDrop = 4;
// The shadow is soft, so it is blurred at a quarter of the card's resolution.
constexpr double kShadowResolution = 0.25;

QRectF centred(QPointF centre, double side) { return {centre.x() - side / 2, centre.y() - side / 2, side, side}; }

// `image`'s size fitted by its aspect ratio into `square`, centred.
QRectF fitted(const QImage& image, const QRectF& square) {
  QSizeF size = QSizeF(image.size()).scaled(square.size(), Qt::KeepAspectRatio);
  return {square.center().x() - size.width() / 2, square.center().y() - size.height() / 2, size.width(), size.height()};
}

// The shadow follows the image's own outline, so transparent parts cast none. The scale is read
// from m11, which is the true scale only while the painter is not rotated or sheared.
void drawShadow(QPainter& painter, const QImage& image, const QRectF& rect) {
  const double pixelsPerPoint = painter.transform().m11() * kShadowResolution;
  const double sigma = kShadowRadius / 2;
  // The blur spreads past the tile, so the mask gets three sigmas of room, 9 points, on each side;
  // without it the soft edge would be cut off.
  const QRectF area = rect.adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
  // At 3 pixels per point a 288-point tile has an area of 306 points, and 306 × 0.75 = 229.5
  // rounds up to 230 pixels. The minimum of 1 keeps the image valid at tiny scales.
  const QSize pixels(std::max(1, static_cast<int>(std::ceil(area.width() * pixelsPerPoint))),
                     std::max(1, static_cast<int>(std::ceil(area.height() * pixelsPerPoint))));
  QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
  shadow.fill(Qt::transparent);
  {
    QPainter mask(&shadow);
    // Rounding up makes the pixel size differ slightly from area times scale, so the actual ratio
    // is used and the area fills the mask exactly.
    mask.scale(pixels.width() / area.width(), pixels.height() / area.height());
    mask.translate(-area.topLeft());
    mask.setRenderHint(QPainter::SmoothPixmapTransform);
    mask.drawImage(rect, image);
    // SourceIn keeps the alpha already in the mask and replaces the colour, which leaves black at
    // 0.16 times the image's opacity.
    mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
    mask.fillRect(area, QColor::fromRgbF(0, 0, 0, kShadowOpacity));
  }
  shadow = gaussianBlurChannels(shadow, sigma * pixelsPerPoint);
  painter.drawImage(area.translated(0, kShadowDrop), shadow);
}

// A tile: the image fitted into a square of `side` about `centre`, with its shadow.
void drawTile(QPainter& painter, const QImage& image, QPointF centre, double side) {
  if (image.isNull()) return;
  const QRectF rect = fitted(image, centred(centre, side));
  drawShadow(painter, image, rect);
  painter.drawImage(rect, image);
}

void drawArrow(QPainter& painter, ControlSymbol symbol, QPointF centre, const QColor& color) {
  const double scale = painter.transform().m11();
  painter.drawPixmap(centred(centre, kArrowSide), symbolPixmap(symbol, color, static_cast<int>(kArrowSide), scale),
                     QRectF());
}

// The icon frame of `frame` points about `centre`: the image at its canvas scale and the
// badge over it.
void drawIcon(QPainter& painter, const CreationComposition& card, QPointF centre, double frame) {
  drawTile(painter, card.icon, centre, frame * card.canvasScale);
  // The badge is sized from the frame, not from the canvas scale, so a larger canvas leaves it
  // unchanged: a 288-point frame gives 380.16.
  if (!card.badgeOverlay.isNull()) painter.drawImage(centred(centre, frame * kBadgeRatio), card.badgeOverlay);
}

void drawContent(QPainter& painter, const CreationComposition& card) {
  const QSizeF size = card.designSize();
  const QPointF centre(size.width() / 2, size.height() / 2);
  if (card.original.isNull()) {
    drawIcon(painter, card, centre, kSingleFrame);
    return;
  }
  const QColor mark = markColor(card.backdrop);
  if (card.aspect == CreationAspect::story) {
    // The column is 130 + 20 + 280 + 20 = 450 points, so on the 640-point card y starts at 95: the
    // original ends at 225, the arrow spans 235 to 255 and the icon 265 to 545.
    const double total = kStoryOriginal + kArrowSide + kStoryFrame + 2 * kStorySpacing;
    double y = centre.y() - total / 2;
    drawTile(painter, card.original, {centre.x(), y + kStoryOriginal / 2}, kStoryOriginal);
    y += kStoryOriginal + kStorySpacing;
    drawArrow(painter, ControlSymbol::arrowDown, {centre.x(), y + kArrowSide / 2}, mark);
    y += kArrowSide + kStorySpacing;
    drawIcon(painter, card, {centre.x(), y + kStoryFrame / 2}, kStoryFrame);
    return;
  }
  // A wide card grows the pair, but not all the way to its width.
  const double k = std::min(size.width() / 360, kPairLargest);
  // On the 640-point card 640 / 360 is 1.78, so k is capped at 1.42 and the tiles become 140.58
  // and 292.52. The arrow and the gaps keep their size.
  const double original = kPairOriginal * k;
  const double frame = kPairFrame * k;
  double x = centre.x() - (original + kArrowSide + frame + 2 * kPairSpacing) / 2;
  drawTile(painter, card.original, {x + original / 2, centre.y()}, original);
  x += original + kPairSpacing;
  drawArrow(painter, ControlSymbol::arrowRight, {x + kArrowSide / 2, centre.y()}, mark);
  x += kArrowSide + kPairSpacing;
  drawIcon(painter, card, {x + frame / 2, centre.y()}, frame);
}

enum class MarkPart { glyph, appIcon, wordmark };

// The parts are collected first, because the row's width and height must be known before its first
// part can be placed. A null image drops out and the rest is centred without it.
void drawMark(QPainter& painter, const CreationComposition& card) {
  std::vector<std::pair<MarkPart, QSizeF>> parts;
  const bool glyph = card.brand == CreationBrand::glyph || card.brand == CreationBrand::lockup;
  const bool wordmark = card.brand == CreationBrand::wordmark || card.brand == CreationBrand::lockup;
  const QImage& wordmarkImage = card.wordmark;
  if (glyph) parts.push_back({MarkPart::glyph, {kGlyphSide, kGlyphSide}});
  if (card.brand == CreationBrand::icon && !card.appIcon.isNull()) {
    parts.push_back({MarkPart::appIcon, {kAppIconSide, kAppIconSide}});
  }
  if (wordmark && !wordmarkImage.isNull()) {
    parts.push_back(
        {MarkPart::wordmark, {kWordmarkWidth, kWordmarkWidth * wordmarkImage.height() / wordmarkImage.width()}});
  }
  if (parts.empty()) return;
  // There is one gap fewer than parts. The count is unsigned, so the return for no parts must come
  // before this subtraction.
  double width = kMarkSpacing * static_cast<double>(parts.size() - 1);
  double height = 0;
  for (const auto& [part, size] : parts) {
    width += size.width();
    height = std::max(height, size.height());
  }
  const QSizeF cardSize = card.designSize();
  const QColor color = markColor(card.backdrop);
  // The tallest part ends 14 points above the bottom edge and the others centre on its middle. For
  // the 32-point glyph on a 360-point card that is 360 - 14 - 16 = 330.
  const double middle = cardSize.height() - kMarkBottom - height / 2;
  double x = (cardSize.width() - width) / 2;
  for (const auto& [part, size] : parts) {
    const QRectF rect(x, middle - size.height() / 2, size.width(), size.height());
    switch (part) {
      case MarkPart::glyph:
        drawStudioGlyph(painter, rect, color);
        break;
      case MarkPart::appIcon:
        painter.drawImage(fitted(card.appIcon, rect), card.appIcon);
        break;
      case MarkPart::wordmark:
        drawMasked(painter, wordmarkImage, rect, color);
        break;
    }
    x += size.width() + kMarkSpacing;
  }
}

}  // namespace

void CreationComposition::draw(QPainter& painter) const {
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card(QPointF(0, 0), designSize());
  const auto [first, second] = colors(backdrop, tint);
  const auto [start, end] = units(gradientDirection(backdrop, tint));
  auto place = [&](QPointF unit) { return QPointF(unit.x() * card.width(), unit.y() * card.height()); };
  QLinearGradient gradient(place(start), place(end));
  gradient.setColorAt(0, first);
  gradient.setColorAt(1, second);
  painter.fillRect(card, gradient);
  drawContent(painter, *this);
  drawMark(painter, *this);
  painter.restore();
}

QImage CreationComposition::render(double scale) const {
  const QSizeF size = designSize() * scale;
  QImage image(static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height())),
               QImage::Format_ARGB32_Premultiplied);
  // An image of zero size, or one that cannot be allocated, is null and cannot be painted on, so
  // it is returned as it is.
  if (image.isNull()) return image;
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.scale(scale, scale);
  draw(painter);
  return image;
}

}  // namespace kd::sharing
