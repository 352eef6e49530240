/*
 * Compares a style with one copy of the palette in force; the values must match exactly.
 */
#include "live/messages/records/BubbleStyle.h"

namespace kd {

bool BubbleStyle::native() const {
  const MessagesPalette palette = messagesPalette();
  return !double_ && plate == palette.plate && ink == palette.ink && gloss == 0 && glow == 0;
}

}  // namespace kd
