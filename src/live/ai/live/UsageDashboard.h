// The web usage page of one AI profile: a web session in which the user signs in once,
// from which the usage readings of Claude and Cursor come.
#pragma once

#include "live/ai/records/UsageAnswer.h"
#include "records/Reading.h"

#include <QUrl>

#include <functional>
#include <string>

namespace kd {

class UsageDashboard {
 public:
  UsageDashboard() = default;
  virtual ~UsageDashboard() = default;
  UsageDashboard(const UsageDashboard&) = delete;
  UsageDashboard& operator=(const UsageDashboard&) = delete;

  // Shows the sign-in window of the product's usage page and calls `completed` on the
  // main thread with the first reading once the user has confirmed the account.
  virtual void connect(const std::string& name, const QUrl& app, std::function<void(const Reading&)> completed);
  // Reads the usage the page shows now; `done` gets the answer on the main thread.
  virtual void reading(UsageDone done);
  // Whether the user connected the profile's usage page and has not disconnected it.
  virtual bool isConnected() const { return false; }

  // Gets each valid reading the page shows by itself, between two reads; main thread.
  std::function<void(const Reading&)> onUsageChange;
};

}  // namespace kd
