// The workspace's opening of system addresses ("x-apple.systempreferences:…" and the
// like). Linux has nothing behind them, so the stand-in records each one and opens
// nothing; every other address goes through Qt's URL opening.
#pragma once

#include <string>

namespace kd::platform {

class Workspace {
 public:
  virtual ~Workspace() = default;
  virtual void openURL(const std::string& url) = 0;
};

}  // namespace kd::platform
