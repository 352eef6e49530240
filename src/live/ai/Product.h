// The AI desktop applications that the AI live icons know.
#pragma once

#include "json/EnumCases.h"

#include <span>
#include <string_view>

namespace kd {

enum class Product { chat, claude, cursor };
constexpr EnumCase<Product> kProductCases[] = {
    {Product::chat, "ChatGPT"},
    {Product::claude, "Claude"},
    {Product::cursor, "Cursor"},
};
constexpr std::span<const EnumCase<Product>> enumCases(Product) { return kProductCases; }

// The key that selects the rules of the usage page script: the raw value in lower
// case, except "codex" for chat.
std::string_view provider(Product product);
// The bundle identifier of the product's application.
std::string_view nativeIdentifier(Product product);

}  // namespace kd
