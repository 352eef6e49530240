// The motion sensor on Linux: an accelerometer the kernel exposes through IIO
// (<root>/sys/bus/iio/devices/iio:deviceN/ with in_accel_x_raw, in_accel_z_raw and
// in_accel_scale, in m/s² per unit), read every 32 ms while open and handed on as the
// sensor's 22-byte reports. No such device: no sensor. The scale, fixed for a device, is
// read once when the sensor opens; the two accelerations are read on the blocking readers'
// pool, one reading at a time, so a slow device never holds the main thread.
#pragma once

#include "platform/MotionReports.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>

class QThreadPool;

namespace kd::platform {

class IioMotionReports final : public QObject, public MotionReports {
  Q_OBJECT

 public:
  // `root` is the system layer's root ("/" in the running program); `readers` reads the
  // device and must outlive the sensor's readings.
  IioMotionReports(std::string root, QThreadPool& readers);

  MotionOpen open(Receive receive) override;
  void close() override;

  // Starts one reading of the device, unless one is under way, and delivers its report
  // on the main thread; what the timer does every 32 ms. A reading that fails is
  // delivered as a failed report.
  void poll();

 private:
  std::string root_;
  QThreadPool& readers_;
  std::string device_;  // the open device's folder
  std::optional<double> scale_;
  Receive receive_;
  // Which opening a reading under way belongs to, so a closed sensor's report is dropped.
  std::uint64_t opening_ = 0;
  bool reading_ = false;
  QTimer timer_;  // the sensor's report interval while open
};

}  // namespace kd::platform
