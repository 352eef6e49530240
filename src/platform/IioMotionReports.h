// The motion sensor on Linux: an accelerometer the kernel exposes through IIO
// (<root>/sys/bus/iio/devices/iio:deviceN/ with in_accel_x_raw, in_accel_z_raw and
// in_accel_scale, in m/s² per unit), read every 32 ms while open and handed on as the
// sensor's 22-byte reports. No such device: no sensor.
#pragma once

#include "platform/MotionReports.h"

#include <QObject>
#include <QTimer>

#include <string>

namespace kd::platform {

class IioMotionReports final : public QObject, public MotionReports {
  Q_OBJECT

 public:
  // `root` is the system layer's root ("/" in the running program).
  explicit IioMotionReports(std::string root);

  MotionOpen open(Receive receive) override;
  void close() override;

  // Reads the device once and delivers the report; what the timer does every 32 ms.
  // A reading that fails is delivered as a failed report.
  void poll();

 private:
  std::string root_;
  std::string device_;  // the open device's folder
  Receive receive_;
  QTimer timer_;  // the sensor's report interval while open
};

}  // namespace kd::platform
