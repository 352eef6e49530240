// The editor's sample of the badge effect: when it was last auditioned (every edit of the
// badge options and every preview moves it to now) and the replay token a preview holds
// for two seconds, which the stage's sample badge reads. A newer preview keeps its own
// token for its full two seconds.
#pragma once

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace kd {

class BadgeAudition : public QObject {
  Q_OBJECT
 public:
  // Seconds on the editor's clock.
  using Now = std::function<double()>;
  // Runs the action after the given seconds, on the main thread.
  using After = std::function<void(double seconds, std::function<void()> action)>;

  static constexpr double kReplaySeconds = 2;

  // `after` defaults to a single-shot timer.
  explicit BadgeAudition(Now now, After after = {}, QObject* parent = nullptr);

  double auditionStart() const { return start_; }
  const std::optional<QUuid>& replay() const { return replay_; }

  // An edit of the badge options.
  void touch();
  // The preview action: a new audition and a replay token for two seconds.
  void preview();
  // Drops the replay token at once (another item was selected).
  void endReplay();

 signals:
  void changed();

 private:
  Now now_;
  After after_;
  double start_ = 0;
  std::optional<QUuid> replay_;
};

}  // namespace kd
