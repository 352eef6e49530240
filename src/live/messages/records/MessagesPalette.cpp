/*
 * Keeps the process-wide palette behind a mutex and hands out copies, so a reader never sees
 * half-replaced colours.
 */
#include "live/messages/records/MessagesPalette.h"

#include <mutex>

namespace kd {
namespace {

std::mutex paletteMutex;
MessagesPalette palette;

}  // namespace

MessagesPalette messagesPalette() {
  const std::lock_guard lock(paletteMutex);
  return palette;
}

void setMessagesPalette(const MessagesPalette& measured) {
  const std::lock_guard lock(paletteMutex);
  palette = measured;
}

}  // namespace kd
