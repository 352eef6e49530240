// The motion sensor of a laptop: a source of 22-byte input reports whose bytes 6–9 and
// 14–17 hold the lateral (x) and vertical (z) accelerations as signed 32-bit
// little-endian integers in units of 1/65536 g. Reports reach the receiver on the main
// thread while the sensor is open.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace kd::platform {

struct MotionOpen {
  enum class Outcome { opened, noSensor, failed };
  Outcome outcome = Outcome::noSensor;
  unsigned error = 0;  // the open call's error code when it failed
};

class MotionReports {
 public:
  // `result` is 0 for a report read without error.
  using Receive = std::function<void(int result, std::span<const std::uint8_t> report)>;

  virtual ~MotionReports() = default;
  // Opens the sensor; reports go to `receive` until close.
  virtual MotionOpen open(Receive receive) = 0;
  virtual void close() = 0;
};

// A sensor the test scripts: absent (as on most machines), failing to open with an error
// code, or present, delivering the reports the test hands it while it is open.
class MotionReportsStandIn final : public MotionReports {
 public:
  enum class Sensor { absent, failsToOpen, present };

  void setSensor(Sensor sensor, unsigned error = 0) {
    sensor_ = sensor;
    error_ = error;
  }
  bool isOpen() const { return static_cast<bool>(receive_); }
  // Delivers a report as the sensor would; nothing while it is closed.
  void deliver(int result, std::span<const std::uint8_t> report) const {
    if (receive_) receive_(result, report);
  }

  MotionOpen open(Receive receive) override {
    switch (sensor_) {
      case Sensor::absent:
        return {MotionOpen::Outcome::noSensor};
      case Sensor::failsToOpen:
        return {MotionOpen::Outcome::failed, error_};
      case Sensor::present:
        receive_ = std::move(receive);
        return {MotionOpen::Outcome::opened};
    }
    return {};
  }
  void close() override { receive_ = nullptr; }

 private:
  Sensor sensor_ = Sensor::absent;
  unsigned error_ = 0;
  Receive receive_;
};

}  // namespace kd::platform
