#include "artwork/import/CustomIconError.h"

namespace kd {
namespace {

const char* describe(CustomIconError::Case c) {
  switch (c) {
    case CustomIconError::Case::unreadable:
      return "This image could not be read. Choose an ICNS, PNG, or Icon Composer document.";
    case CustomIconError::Case::composer:
      return "This Icon Composer document contains artwork or a fill that could not be rendered.";
  }
  return "";
}

}  // namespace

CustomIconError::CustomIconError(Case c) : std::runtime_error(describe(c)), case_(c) {}

}  // namespace kd
