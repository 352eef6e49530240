/*
 * Checks one table row per product: its place among the enum cases, its three strings and a round
 * trip through JSON text.
 */
#include "live/ai/Product.h"

#include "json/JsonFile.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(Product, RawValuesIdentifiersAndProviders) {
  const struct {
    Product product;
    const char* raw;
    const char* identifier;
    const char* provider;
  } cases[] = {
      {Product::chat, "ChatGPT", "com.openai.codex", "codex"},
      {Product::claude, "Claude", "com.anthropic.claudefordesktop", "claude"},
      {Product::cursor, "Cursor", "com.todesktop.230313mzl4w4u92", "cursor"},
  };
  // Equal sizes make an added product fail here until it has a row, and keep the index below
  // within both lists.
  ASSERT_EQ(allCases<Product>().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(allCases<Product>()[i], c.product);
    EXPECT_EQ(rawValue(c.product), c.raw);
    EXPECT_EQ(nativeIdentifier(c.product), c.identifier);
    EXPECT_EQ(provider(c.product), c.provider);
    EXPECT_EQ(decodeJsonText<Product>(encodeJsonText(c.product)), c.product);
  }
  // Matching is exact: another letter case, the bundle name Codex and empty text give no product.
  for (const char* raw : {"chatgpt", "claude", "Codex", ""}) EXPECT_EQ(enumFromRaw<Product>(raw), std::nullopt) << raw;
  EXPECT_THROW(decodeJsonText<Product>(R"("claude")"), JsonError);
}

}  // namespace
}  // namespace kd
