/*
 * Switches map each product to fixed strings; cursor breaks out to the return after the switch,
 * which therefore also answers for a value outside the enum.
 */
#include "live/ai/Product.h"

namespace kd {

std::string_view provider(Product product) {
  switch (product) {
    case Product::chat:
      return "codex";
    case Product::claude:
      return "claude";
    case Product::cursor:
      break;
  }
  return "cursor";
}

std::string_view nativeIdentifier(Product product) {
  switch (product) {
    case Product::chat:
      return "com.openai.codex";
    case Product::claude:
      return "com.anthropic.claudefordesktop";
    case Product::cursor:
      break;
  }
  return "com.todesktop.230313mzl4w4u92";
}

}  // namespace kd
