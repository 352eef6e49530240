// Chrome's part of the preview stage: the editor's example of a page load ("Preview a page
// load" shows the orb turning for 1.5 s; a later tap runs it on to 1.5 s after that tap), and
// whether the store has a live Chrome reading for the previews to show.
#pragma once

#include "editor/StagePart.h"
#include "platform/MediaTime.h"

#include <functional>
#include <optional>

namespace kd {

class ChromeExample : public StagePart {
  Q_OBJECT

 public:
  static constexpr double kSeconds = 1.5;
  // Runs a step after a pause in seconds, on the main thread.
  using Schedule = std::function<void(double seconds, std::function<void()>)>;

  // `live` tells whether the store has a live Chrome reading; unset, it never has.
  ChromeExample(const platform::Clock& clock, Schedule schedule, std::function<bool()> live = {},
                QObject* parent = nullptr);

  // Starts the example now, or runs it on.
  void start();
  // Ends a running example at once.
  void stop();
  // When the example ends, on the clock; none when none runs.
  std::optional<double> until() const { return until_; }

  void lend(PlaybackState& state) const override {
    state.inputs.chromeExample = until_.has_value();
    state.chromeUntil = until_;
    state.inputs.chromeLive = live_ && live_();
  }

 private:
  const platform::Clock& clock_;
  Schedule schedule_;
  std::function<bool()> live_;
  std::optional<double> until_;
};

}  // namespace kd
