/*
 * Serves motion reports from the first accelerometer found under the IIO folder. Opening picks the
 * device and starts the timer, whose ticks have a pool thread read the two raw values and convert
 * them to g. The result returns to the object, which hands it to the receiver if the same opening
 * still stands.
 */
#include "platform/IioMotionReports.h"

#include "platform/RunOnPool.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace kd::platform {
namespace {

constexpr double kStandardGravity = 9.80665;  // m/s² in one g

// The y axis is not asked for, since the report carries only x and z.
bool isAccelerometer(const QString& folder) {
  for (const char* name : {"in_accel_x_raw", "in_accel_z_raw", "in_accel_scale"})
    if (!QFile::exists(folder + "/" + name)) return false;
  return true;
}

std::optional<double> readNumber(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  bool ok = false;
  const double value = file.read(64).trimmed().toDouble(&ok);
  // The conversion also accepts "nan" and "inf", which must not reach the report.
  return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// g as the sensor's signed 32-bit little-endian 1/65536 g at `offset`.
void put(std::array<std::uint8_t, 22>& report, std::size_t offset, double g) {
  // Clamped before the cast, because converting a double outside the integer's range is undefined.
  // For example, -0.5 g gives -32768, stored as the bytes 00 80 FF FF.
  const double units = std::clamp(std::round(g * 65536), -2147483648.0, 2147483647.0);
  const auto value = static_cast<std::int32_t>(units);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (std::size_t i = 0; i < 4; ++i) report[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

struct Report {
  // Failure is the default, so a reading that returns early is reported as failed.
  int result = -1;
  std::array<std::uint8_t, 22> bytes{};
};

// One reading of the device's two accelerations, in g by `scale`.
Report readDevice(const QString& folder, std::optional<double> scale) {
  const std::optional<double> x = readNumber(folder + "/in_accel_x_raw");
  const std::optional<double> z = readNumber(folder + "/in_accel_z_raw");
  Report report;
  if (!x || !z || !scale) return report;
  // Raw value times scale is in m/s². With a scale of 0.00980665, a raw 1000 is 9.80665 m/s², or 1
  // g, stored as 65536.
  put(report.bytes, 6, *x * *scale / kStandardGravity);
  put(report.bytes, 14, *z * *scale / kStandardGravity);
  report.result = 0;
  return report;
}

}  // namespace

IioMotionReports::IioMotionReports(std::string root, QThreadPool& readers) : root_(std::move(root)), readers_(readers) {
  timer_.setInterval(32);
  connect(&timer_, &QTimer::timeout, this, &IioMotionReports::poll);
}

MotionOpen IioMotionReports::open(Receive receive) {
  const QDir devices(QString::fromStdString(root_) + "/sys/bus/iio/devices");
  const QStringList names = devices.entryList({"iio:device*"}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : names) {
    const QString folder = devices.filePath(name);
    if (!isAccelerometer(folder)) continue;
    device_ = folder.toStdString();
    scale_ = readNumber(folder + "/in_accel_scale");
    receive_ = std::move(receive);
    // Closing clears the receiver but does not wait for a reading under way. The new number keeps
    // such a reading from reaching the receiver of a later opening.
    ++opening_;
    timer_.start();
    return {MotionOpen::Outcome::opened};
  }
  return {MotionOpen::Outcome::noSensor};
}

void IioMotionReports::close() {
  timer_.stop();
  receive_ = nullptr;
  device_.clear();
  scale_.reset();
}

void IioMotionReports::poll() {
  // A tick that finds a reading under way is dropped, not queued.
  if (!receive_ || reading_) return;
  reading_ = true;
  // The folder and scale are copied here, so the pool thread touches no member that closing may
  // change meanwhile.
  runOnPool(
      readers_, this, [folder = QString::fromStdString(device_), scale = scale_] { return readDevice(folder, scale); },
      [this, opening = opening_](const Report& report) {
        // Cleared even for an outdated report; otherwise no further reading would ever start.
        reading_ = false;
        if (opening == opening_ && receive_) receive_(report.result, report.bytes);
      });
}

}  // namespace kd::platform
