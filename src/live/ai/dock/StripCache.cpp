/*
 * Guards one cost-limited cache with a mutex. Lookups copy the entry out under the lock, because
 * an insert on another thread may evict and delete the cached object.
 */
#include "live/ai/dock/StripCache.h"

namespace kd {

StripCache& StripCache::shared() {
  static StripCache cache;
  return cache;
}

std::optional<CachedStrip> StripCache::find(const QUuid& id) const {
  std::lock_guard lock(mutex_);
  const CachedStrip* entry = entries_.object(id);
  if (!entry) return std::nullopt;
  return *entry;
}

void StripCache::insert(const QUuid& id, CachedStrip entry) {
  // Taken before `entry` is moved from: 400 bytes per line and 50 lines cost 20,000.
  const qsizetype cost = entry.strip.image.bytesPerLine() * entry.strip.image.height();
  std::lock_guard lock(mutex_);
  entries_.insert(id, new CachedStrip(std::move(entry)), cost);
}

void StripCache::remove(const QUuid& id) {
  std::lock_guard lock(mutex_);
  entries_.remove(id);
}

}  // namespace kd
