#include "platform/IioMotionReports.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace kd::platform {
namespace {

constexpr double kStandardGravity = 9.80665;  // m/s² in one g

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
  return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// g as the sensor's signed 32-bit little-endian 1/65536 g at `offset`.
void put(std::array<std::uint8_t, 22>& report, std::size_t offset, double g) {
  const double units = std::clamp(std::round(g * 65536), -2147483648.0, 2147483647.0);
  const auto value = static_cast<std::int32_t>(units);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (std::size_t i = 0; i < 4; ++i) report[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

}  // namespace

IioMotionReports::IioMotionReports(std::string root) : root_(std::move(root)) {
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
    receive_ = std::move(receive);
    timer_.start();
    return {MotionOpen::Outcome::opened};
  }
  return {MotionOpen::Outcome::noSensor};
}

void IioMotionReports::close() {
  timer_.stop();
  receive_ = nullptr;
  device_.clear();
}

void IioMotionReports::poll() {
  if (!receive_) return;
  const QString folder = QString::fromStdString(device_) + "/";
  const std::optional<double> x = readNumber(folder + "in_accel_x_raw");
  const std::optional<double> z = readNumber(folder + "in_accel_z_raw");
  const std::optional<double> scale = readNumber(folder + "in_accel_scale");
  std::array<std::uint8_t, 22> report{};
  if (!x || !z || !scale) {
    receive_(-1, report);
    return;
  }
  put(report, 6, *x * *scale / kStandardGravity);
  put(report, 14, *z * *scale / kStandardGravity);
  receive_(0, report);
}

}  // namespace kd::platform
