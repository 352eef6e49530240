/*
 * Turns raw sensor reports into a roll that stays valid for one second. start() hands receive() to
 * the report source as its callback; receive() stores the roll and the time of each accepted
 * report, and roll() answers from these two until they are too old. A last_ of 0 stands for no
 * reading, which is also the state stop() leaves.
 */
#include "water/motion/WaterMotion.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kd {
namespace {

// The signed 32-bit little-endian integer at `offset`, in g.
double acceleration(std::span<const std::uint8_t> report, std::size_t offset) {
  // Assembling by shifts gives the same value on any host byte order; 65536 units are 1 g, so
  // 32768 becomes 0.5.
  const std::uint32_t bits =
      static_cast<std::uint32_t>(report[offset]) | static_cast<std::uint32_t>(report[offset + 1]) << 8 |
      static_cast<std::uint32_t>(report[offset + 2]) << 16 | static_cast<std::uint32_t>(report[offset + 3]) << 24;
  std::int32_t value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value / 65536.0;
}

}  // namespace

std::string WaterMotion::start() {
  if (open_) return "Sensor open";
  const platform::MotionOpen opened =
      reports_.open([this](int result, std::span<const std::uint8_t> report) { receive(result, report); });
  switch (opened.outcome) {
    case platform::MotionOpen::Outcome::opened:
      // Set only on success, so start() can be tried again after a failure.
      open_ = true;
      return "Sensor open; waiting for motion data";
    case platform::MotionOpen::Outcome::failed:
      return QStringLiteral("Sensor unavailable (0x%1)").arg(opened.error, 0, 16).toStdString();
    case platform::MotionOpen::Outcome::noSensor:
      break;
  }
  return "No sensor found";
}

void WaterMotion::stop() {
  if (!open_) return;
  reports_.close();
  open_ = false;
  last_ = 0;
}

double WaterMotion::roll() const {
  if (last_ != 0 && clock_.mediaTime() - last_ < 1) return roll_;
  return std::numeric_limits<double>::quiet_NaN();
}

void WaterMotion::receive(int result, std::span<const std::uint8_t> report) {
  if (result != 0 || report.size() != 22) return;
  const double x = acceleration(report, 6);
  const double z = acceleration(report, 14);
  // A rejected report leaves the earlier roll and its time alone, so that reading goes on ageing.
  if (std::hypot(x, z) < 0.2) return;
  // With x 0.9 and z 0.3 this is 0.9 / 0.35 ≈ 2.57, held to 0.8.
  roll_ = std::clamp(x / std::max(std::abs(z), 0.35), -0.8, 0.8);
  last_ = clock_.mediaTime();
}

}  // namespace kd
