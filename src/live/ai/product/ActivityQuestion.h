// The question the AI tiles ask of the activity detector, and its answer: whether a
// product's application answers now.
#pragma once

#include "live/ai/product/Product.h"

#include <QString>

#include <sys/types.h>

#include <functional>
#include <vector>

namespace kd {

// One question to the detector: is the application answering now?
struct ActivityQuestion {
  Product product = Product::chat;
  bool pulse = true;  // the per-application switch; off: never answering
  std::vector<pid_t> clients;
  QString codexHome;  // the chat product's tool folder
  pid_t pid = 0;
};

struct ActivityAnswer {
  int accessError = 0;  // the accessibility error of the window check; 0: none
  bool responding = false;
};

// Worked out away from the main thread, so it must be callable from any thread and touch
// nothing of a tile.
using DetectActivity = std::function<ActivityAnswer(const ActivityQuestion&)>;

}  // namespace kd
