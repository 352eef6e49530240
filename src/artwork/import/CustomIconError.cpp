/*
 * Builds the errors of importing the user's artwork, pairing a case with its message: fixed text
 * for a case alone, or text made from the image's size.
 */
#include "artwork/import/CustomIconError.h"

#include "artwork/import/ImportedImage.h"

#include <string>

namespace kd {
namespace {

const char* describe(CustomIconError::Case c) {
  switch (c) {
    case CustomIconError::Case::unreadable:
      return "This image could not be read. Choose an ICNS, PNG, or Icon Composer document.";
    case CustomIconError::Case::composer:
      return "This Icon Composer document contains artwork or a fill that could not be rendered.";
    // Has no fixed text, because its message needs the size that the QSize constructor takes.
    case CustomIconError::Case::tooLarge:
      break;
  }
  return "";
}

}  // namespace

CustomIconError::CustomIconError(Case c) : std::runtime_error(describe(c)), case_(c) {}

// A 10000 by 10001 image gives "10000 × 10001 pixels" and "100 megapixels".
CustomIconError::CustomIconError(QSize size)
    : std::runtime_error("This image is too large (" + std::to_string(size.width()) + " × " +
                         std::to_string(size.height()) + " pixels). Choose an image of at most " +
                         std::to_string(kMaxFittedImagePixels / 1'000'000) + " megapixels."),
      case_(Case::tooLarge) {}

}  // namespace kd
