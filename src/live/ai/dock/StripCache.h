// The thinking strips parked by the AI tiles when only the thinking flag changed, so that
// switching back shows them without rendering: one entry per profile with the state it
// was made for, costed by the strip's bytes under a shared limit. Entries may go at any
// time. Thread-safe.
#pragma once

#include "live/ai/dock/AssistantRenderState.h"
#include "live/ai/strip/ThinkingStrip.h"

#include <QCache>
#include <QUuid>

#include <mutex>
#include <optional>

namespace kd {

struct CachedStrip {
  AssistantRenderState state;
  ThinkingStrip strip;
};

class StripCache {
 public:
  static constexpr qsizetype kCostLimit = 75'497'472;  // 72 MiB

  explicit StripCache(qsizetype costLimit = kCostLimit) : entries_(costLimit) {}
  // The one cache of the process.
  static StripCache& shared();

  std::optional<CachedStrip> find(const QUuid& id) const;
  // Keeps `entry` under `id` unless it alone costs more than the limit.
  void insert(const QUuid& id, CachedStrip entry);
  void remove(const QUuid& id);

 private:
  mutable std::mutex mutex_;
  QCache<QUuid, CachedStrip> entries_;
};

}  // namespace kd
