/*
 * Keeps a set of tile ids and calls start or stop only when that set leaves or returns to empty.
 */
#include "live/ai/dock/SensorClients.h"

#include "platform/MainThread.h"

namespace kd {

void SensorClients::set(const QUuid& id, bool on) {
  KD_ASSERT_MAIN_THREAD();
  if (on) {
    if (clients_.empty()) start_();
    clients_.insert(id);
    return;
  }
  // An id that was not in the set erases nothing, so switching a tile off twice does not stop
  // twice.
  if (clients_.erase(id) > 0 && clients_.empty()) stop_();
}

}  // namespace kd
