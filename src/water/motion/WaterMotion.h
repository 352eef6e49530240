// The laptop's tilt for the water fill: the motion sensor opened and closed, and its
// last roll (x / z, −0.8…0.8) while reports keep coming. One per process, made by the
// composition and handed to its readers; everything runs on the main thread.
#pragma once

#include "platform/MediaTime.h"
#include "platform/MotionReports.h"

#include <cstdint>
#include <span>
#include <string>

namespace kd {

class WaterMotion {
 public:
  WaterMotion(platform::MotionReports& reports, const platform::Clock& clock) : reports_(reports), clock_(clock) {}
  ~WaterMotion() { stop(); }
  WaterMotion(const WaterMotion&) = delete;
  WaterMotion& operator=(const WaterMotion&) = delete;

  // Opens the sensor unless it is open: "Sensor open" (it was), "Sensor open; waiting for
  // motion data", "No sensor found" or "Sensor unavailable (0x…)" with the error code.
  std::string start();
  // Closes the sensor if it is open and forgets the last reading. Not counted: one stop
  // closes it for every user.
  void stop();
  // The last roll, or NaN when no report was accepted within the last second.
  double roll() const;
  // One input report: taken only with result 0, exactly 22 bytes and an acceleration of
  // at least 0.2 g in the x–z plane.
  void receive(int result, std::span<const std::uint8_t> report);

 private:
  platform::MotionReports& reports_;
  const platform::Clock& clock_;
  bool open_ = false;
  double roll_ = 0;
  double last_ = 0;  // media time of the last accepted report; 0: none
};

}  // namespace kd
