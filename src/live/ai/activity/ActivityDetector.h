// The detector the AI tiles ask whether their application answers now: Codex turns
// through a CodexActivity per Codex home folder, Claude and Cursor through their
// window trees. Callable from any thread; calls for one Codex home wait for each other.
#pragma once

#include "live/ai/activity/CodexActivity.h"
#include "live/ai/product/ActivityQuestion.h"
#include "platform/Accessibility.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

namespace kd {

class ActivityDetector {
 public:
  ActivityDetector(platform::Accessibility& accessibility, const platform::Clock& clock);
  ~ActivityDetector();
  ActivityDetector(const ActivityDetector&) = delete;
  ActivityDetector& operator=(const ActivityDetector&) = delete;

  ActivityAnswer answer(const ActivityQuestion& question);

 private:
  struct Codex;

  platform::Accessibility& accessibility_;
  const platform::Clock& clock_;
  std::mutex mutex_;
  // Kept per home folder, so a tile's logs are read only once across its passes.
  std::map<QString, std::unique_ptr<Codex>> codex_;
};

}  // namespace kd
