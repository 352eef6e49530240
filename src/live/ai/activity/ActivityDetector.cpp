/*
 * Routes each question by product: chat goes to the CodexActivity kept for its home folder, the
 * others to the window tree of the asked process. Two levels of locks keep slow work apart: mutex_
 * guards only the map, while an entry's own mutex covers the reading of processes, logs and
 * database, so different homes do not wait for each other's reads.
 */
#include "live/ai/activity/ActivityDetector.h"

#include "live/ai/activity/ResponseControl.h"

namespace kd {

struct ActivityDetector::Codex {
  explicit Codex(const platform::Clock& clock) : activity(clock) {}
  std::mutex mutex;
  CodexActivity activity;
};

ActivityDetector::ActivityDetector(platform::Accessibility& accessibility, const platform::Clock& clock)
    : accessibility_(accessibility), clock_(clock) {}

ActivityDetector::~ActivityDetector() = default;

ActivityAnswer ActivityDetector::answer(const ActivityQuestion& question) {
  if (question.product == Product::chat) {
    if (!question.pulse) return {};
    Codex* codex = nullptr;
    {
      std::lock_guard lock(mutex_);
      auto& entry = codex_[question.codexHome];
      if (!entry) entry = std::make_unique<Codex>(clock_);
      // The pointer stays valid after the lock is released, because entries are not erased and the
      // unique_ptr keeps the object in place when the map changes.
      codex = entry.get();
    }
    std::lock_guard lock(codex->mutex);
    return {.accessError = 0,
            .responding = codex->activity.working(question.clients, question.codexHome.toStdString())};
  }
  const ResponseControl control =
      question.product == Product::cursor ? ResponseControl::cursor : ResponseControl::claude;
  ActivityAnswer answer{.accessError = static_cast<int>(windowAccess(accessibility_, question.pid))};
  // With the switch off the access is still checked and reported.
  answer.responding = answer.accessError == 0 && question.pulse && working(control, accessibility_, question.pid);
  return answer;
}

}  // namespace kd
