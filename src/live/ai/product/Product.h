// The AI desktop applications that the AI live icons know.
#pragma once

#include "json/EnumCases.h"

#include <span>
#include <string_view>

namespace kd {

enum class Product { chat, claude, cursor };

struct ProductCase {
  Product value;
  std::string_view raw;
  // The key that selects the rules of the usage page script.
  std::string_view provider;
  // The bundle identifier of the product's application.
  std::string_view nativeIdentifier;
};
constexpr ProductCase kProductCases[] = {
    {Product::chat, "ChatGPT", "codex", "com.openai.codex"},
    {Product::claude, "Claude", "claude", "com.anthropic.claudefordesktop"},
    {Product::cursor, "Cursor", "cursor", "com.todesktop.230313mzl4w4u92"},
};
constexpr std::span<const ProductCase> enumCases(Product) { return kProductCases; }

// The texts of the product's row; empty for a value outside the table.
std::string_view provider(Product product);
std::string_view nativeIdentifier(Product product);

}  // namespace kd
