/*
 * Asks up to two targets in turn for a tile's area and selection; a null target or an empty answer
 * passes to the next.
 */
#include "finish/FinishInteraction.h"

namespace kd {

TileInteraction finishInteraction(const NativeTileTarget* dock, const NativeTileTarget* switcher,
                                  Qt::KeyboardModifiers modifiers) {
  if (modifiers.testFlag(Qt::ControlModifier) && switcher) {
    if (auto interaction = switcher->nativeInteraction()) return *interaction;
  }
  if (dock) {
    if (auto interaction = dock->nativeInteraction()) return *interaction;
  }
  return {};
}

}  // namespace kd
