// A style's base artwork: the application's own icon or the style's custom artwork,
// squared, then shifted in hue or tinted, then recoloured by the colour treatment. Bases
// that pass through the treatment renderer are kept in one process-wide cache.
#pragma once

#include "live/ai/product/Product.h"
#include "records/Style.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <optional>

namespace kd {

// The AI product's own application icon, supplied by the AI live icons; a null image when
// there is none.
using ProductIcon = std::function<QImage(Product)>;

// The finished base artwork: the image of `original` when it decodes, else the product's
// icon; the custom artwork in its place when the style's source is custom; then the hue
// shift or tint in tint mode, then the treatment. Null only when there is no image at all.
// Safe to call from any thread.
QImage base(const Style& style, std::optional<Product> product, const std::optional<QByteArray>& original,
            const ProductIcon& productIcon = {});

// The base artwork before hue shift, tint and treatment (not cached).
QImage sourceImage(const Style& style, std::optional<Product> product, const std::optional<QByteArray>& original,
                   const ProductIcon& productIcon = {});

// The image with the style's hue shift (when only a hue other than 0 is set) or its tint
// (the selected tint through the artwork blend at opacity 0.65).
QImage tintedBase(const Style& style, const QImage& image, std::optional<Product> product);

}  // namespace kd
