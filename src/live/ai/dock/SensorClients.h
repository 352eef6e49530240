// The tiles that need the motion sensor: the first one in starts it, the last one out
// stops it. Main thread only.
#pragma once

#include <QUuid>

#include <functional>
#include <set>

namespace kd {

class SensorClients {
 public:
  SensorClients(std::function<void()> start, std::function<void()> stop)
      : start_(std::move(start)), stop_(std::move(stop)) {}

  // Adds or removes the tile of profile `id`.
  void set(const QUuid& id, bool on);
  bool empty() const { return clients_.empty(); }

 private:
  std::function<void()> start_;
  std::function<void()> stop_;
  std::set<QUuid> clients_;
};

}  // namespace kd
