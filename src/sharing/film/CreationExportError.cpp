/*
 * Gives each export failure its fixed sentence, picked at construction and carried by
 * std::runtime_error as what().
 */
#include "sharing/film/CreationExportError.h"

namespace kd::sharing {
namespace {

const char* describe(CreationExportError::Case c) {
  switch (c) {
    case CreationExportError::Case::render:
      return "The icon frame couldn’t be rendered.";
    case CreationExportError::Case::encode:
      return "The video encoder couldn’t finish this clip.";
  }
  // Only a value outside the enum gets here; std::runtime_error needs a non-null string.
  return "";
}

}  // namespace

CreationExportError::CreationExportError(Case c) : std::runtime_error(describe(c)), case_(c) {}

CreationCancelled::CreationCancelled() : std::runtime_error("The export was cancelled.") {}

}  // namespace kd::sharing
