/*
 * Checks the product table against a second list written out by hand, so a changed text or order
 * fails here.
 */
#include "live/ai/product/Product.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(Product, IdentifiersAndProvidersInTheProductsOrder) {
  const struct {
    Product product;
    const char* identifier;
    const char* provider;
  } cases[] = {
      {Product::chat, "com.openai.codex", "codex"},
      {Product::claude, "com.anthropic.claudefordesktop", "claude"},
      {Product::cursor, "com.todesktop.230313mzl4w4u92", "cursor"},
  };
  // Compared first, because the loop indexes both lists with one counter.
  ASSERT_EQ(allCases<Product>().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(allCases<Product>()[i], c.product);
    EXPECT_EQ(nativeIdentifier(c.product), c.identifier);
    EXPECT_EQ(provider(c.product), c.provider);
  }
  // 7 lies past the last enumerator, so no row is found.
  EXPECT_EQ(provider(static_cast<Product>(7)), "") << "outside the table";
}

}  // namespace
}  // namespace kd
