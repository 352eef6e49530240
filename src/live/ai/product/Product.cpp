/*
 * Looks up a product's texts in its table row; when no row matches, the answer is an empty view.
 */
#include "live/ai/product/Product.h"

namespace kd {

std::string_view provider(Product product) {
  const ProductCase* row = enumRow(product);
  return row ? row->provider : std::string_view();
}

std::string_view nativeIdentifier(Product product) {
  const ProductCase* row = enumRow(product);
  return row ? row->nativeIdentifier : std::string_view();
}

}  // namespace kd
