// A Messages presenter for the views' tests: dots and a hop that the test switches on
// and off, and a log of what the views asked of it.
#pragma once

#include "live/messages/views/MessagesActivity.h"

#include <vector>

namespace kd::testing {

class FakeMessagesActivity final : public MessagesActivity {
 public:
  bool dots = false;
  std::optional<double> hop;
  int typingPreviews = 0;
  int arrivalPreviews = 0;
  // The finish app handed with each refresh.
  std::vector<std::optional<LocalApp>> refreshes;

  void setDots(bool on) {
    dots = on;
    emit changed();
  }
  void setHop(std::optional<double> start) {
    hop = start;
    emit changed();
  }

  bool showsDots() const override { return dots; }
  std::optional<double> arrivalStart() const override { return hop; }
  void refresh(BubblePicture& picture, const MessagesOptions& options,
               const std::optional<LocalApp>& finishApp) override {
    picture.style = options.artwork();
    picture.typing = dots;
    picture.finishApp = finishApp;
    refreshes.push_back(finishApp);
  }
  void previewTyping() override { ++typingPreviews; }
  void previewArrival() override {
    ++arrivalPreviews;
    setHop(1000);
  }
};

}  // namespace kd::testing
