#include "water/motion/WaterMotion.h"

#include "platform/IioMotionReports.h"
#include "platform/ReaderPools.h"
#include "testing/PlantedFifo.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace kd {
namespace {

using platform::MotionReportsStandIn;

// A report of `length` bytes with x and z (in g) where the sensor puts them.
std::vector<std::uint8_t> report(double x, double z, std::size_t length = 22) {
  // The filler is not zero, so a value read from a wrong offset would not pass for a level or
  // missing reading.
  std::vector<std::uint8_t> bytes(length, 0xAB);
  auto put = [&](std::size_t at, double g) {
    // The reverse of the reader's decoding: 0.5 g becomes 32768, stored from the lowest byte up as
    // 00 80 00 00.
    const auto v = static_cast<std::int32_t>(std::lround(g * 65536));
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (std::size_t i = 0; i < 4 && at + i < length; ++i) bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  };
  put(6, x);
  put(14, z);
  return bytes;
}

struct SensorFixture : ::testing::Test {
  // The motion object refers to the clock and sensor and closes the sensor in its destructor, so
  // it is declared last and destroyed first.
  SensorFixture() { sensor.setSensor(MotionReportsStandIn::Sensor::present); }
  platform::ManualClock clock;
  MotionReportsStandIn sensor;
  WaterMotion motion{sensor, clock};
};

TEST_F(SensorFixture, ReportsSetTheRollOnlyWhenTheyAreWhole) {
  struct Case {
    const char* name;
    int result;
    std::vector<std::uint8_t> bytes;
    double roll;  // NaN: ignored
  };
  const double ignored = std::nan("");
  // The steep cases would give 0.9 / 0.35 ≈ 2.57 without the outer limit, and the weak one has a
  // length of √0.02 ≈ 0.14. One byte too few or too many is refused although x and z are whole in
  // both.
  const Case cases[] = {
      {"tilted", 0, report(0.5, 0.9), 0.5 / 0.9},
      {"steep: the divisor held at 0.35 g, the roll at 0.8", 0, report(0.9, 0.3), 0.8},
      {"steep the other way", 0, report(-0.9, -0.1), -0.8},
      {"level", 0, report(0, -1), 0},
      {"too weak, about 0.14 g", 0, report(0.1, 0.1), ignored},
      {"21 bytes", 0, report(0.5, 0.9, 21), ignored},
      {"23 bytes", 0, report(0.5, 0.9, 23), ignored},
      {"failed read", static_cast<int>(0xE00002C0), report(0.5, 0.9), ignored},
  };
  for (const Case& c : cases) {
    // A new object for each case starts without a reading, so an ignored report shows as NaN and
    // not as the previous case's roll.
    WaterMotion fresh(sensor, clock);
    ASSERT_EQ(fresh.start(), "Sensor open; waiting for motion data");
    sensor.deliver(c.result, c.bytes);
    if (std::isnan(c.roll))
      EXPECT_TRUE(std::isnan(fresh.roll())) << c.name;
    else
      EXPECT_NEAR(fresh.roll(), c.roll, 1e-4) << c.name;
    fresh.stop();
  }
}

TEST_F(SensorFixture, TheRollLastsASecondAfterTheLastReportAndEndsWithStop) {
  EXPECT_EQ(motion.start(), "Sensor open; waiting for motion data");
  EXPECT_TRUE(std::isnan(motion.roll())) << "no report yet";
  EXPECT_EQ(motion.start(), "Sensor open") << "a second start changes nothing";
  // 0.25 g and 1 g are exact in units of 1/65536, which allows the comparison with 0.25 below.
  sensor.deliver(0, report(0.25, 1));
  EXPECT_DOUBLE_EQ(motion.roll(), 0.25);
  clock.advance(0.999);
  EXPECT_DOUBLE_EQ(motion.roll(), 0.25);
  // The two steps add up to one second, and the limit is strict: at exactly one second the roll is
  // gone.
  clock.advance(0.001);
  EXPECT_TRUE(std::isnan(motion.roll())) << "a second without reports";
  sensor.deliver(0, report(-0.25, 1));
  EXPECT_DOUBLE_EQ(motion.roll(), -0.25);
  // The clock has not moved since the last report, so the NaN that follows comes from stop() and
  // not from age.
  motion.stop();
  EXPECT_TRUE(std::isnan(motion.roll())) << "at once after stop";
  EXPECT_FALSE(sensor.isOpen());
  // receive() does not look at whether the sensor is open, so this shows that closing cut off the
  // delivery.
  sensor.deliver(0, report(0.25, 1));
  EXPECT_TRUE(std::isnan(motion.roll())) << "nothing arrives once closed";
  motion.stop();  // stopping when closed does nothing
}

TEST(WaterMotion, StatusTexts) {
  platform::ManualClock clock;
  MotionReportsStandIn sensor;
  WaterMotion motion(sensor, clock);
  EXPECT_EQ(motion.start(), "No sensor found");
  sensor.setSensor(MotionReportsStandIn::Sensor::failsToOpen, 0xe00002c5);
  EXPECT_EQ(motion.start(), "Sensor unavailable (0xe00002c5)");
  EXPECT_FALSE(sensor.isOpen());
  EXPECT_TRUE(std::isnan(motion.roll()));
  // The failed opening above left the object closed, so the same object can open the sensor now.
  sensor.setSensor(MotionReportsStandIn::Sensor::present);
  EXPECT_EQ(motion.start(), "Sensor open; waiting for motion data");
  EXPECT_EQ(motion.start(), "Sensor open");
}

// One reading of the sensor, on the pool, and its report delivered here.
void pollOnce(platform::IioMotionReports& iio, platform::ReaderPools& readers) {
  iio.poll();
  // The order matters: the worker has to finish before its report is waiting in this thread's
  // event queue to be sent.
  readers.blockingReaders().waitForDone();
  QCoreApplication::sendPostedEvents();
}

// An IIO accelerometer under the system layer's root, read through the same rule.
TEST(WaterMotion, ReadsAnIioAccelerometer) {
  testing::TestFolder root;
  platform::ManualClock clock;
  platform::ReaderPools readers;
  platform::IioMotionReports none(root.path(), readers.blockingReaders());
  EXPECT_EQ(WaterMotion(none, clock).start(), "No sensor found");

  const std::string device = "sys/bus/iio/devices/iio:device1/";
  // This device has no accelerometer files, so the reader has to pass over it and find device1.
  root.write("sys/bus/iio/devices/iio:device0/in_temp_raw", "20\n");  // another kind of device
  root.write(device + "in_accel_scale", "0.009806650\n");             // 1/1000 g per unit
  // The scale is in m/s² per unit, so 250 is 0.25 g and −1000 is −1 g; the roll divides by the
  // size of z and comes to +0.25.
  root.write(device + "in_accel_x_raw", "250\n");
  root.write(device + "in_accel_z_raw", "-1000\n");
  platform::IioMotionReports iio(root.path(), readers.blockingReaders());
  WaterMotion motion(iio, clock);
  EXPECT_EQ(motion.start(), "Sensor open; waiting for motion data");
  // Opening alone gives no roll; it takes a poll.
  EXPECT_TRUE(std::isnan(motion.roll()));
  pollOnce(iio, readers);
  EXPECT_NEAR(motion.roll(), 0.25, 1e-4);

  // The vector is about 0.14 g long, under the 0.2 g limit. The manual clock stands still, so the
  // earlier 0.25 cannot expire and must still be there.
  root.write(device + "in_accel_x_raw", "100\n");  // 0.1 g by 0.1 g: too weak
  root.write(device + "in_accel_z_raw", "100\n");
  pollOnce(iio, readers);
  EXPECT_NEAR(motion.roll(), 0.25, 1e-4);
  root.write(device + "in_accel_x_raw", "not a number\n");
  pollOnce(iio, readers);
  EXPECT_NEAR(motion.roll(), 0.25, 1e-4) << "an unreadable value changes nothing";
  motion.stop();
  pollOnce(iio, readers);
  EXPECT_TRUE(std::isnan(motion.roll()));
}

// The device is read off the main thread: a reading that waits (a FIFO no one writes yet)
// leaves poll() at once. Its scale is read once, when the sensor opens: a later one, which
// would make the tilt too weak to count, is not read.
TEST(WaterMotion, ReadsTheAccelerometerOffTheMainThreadAndItsScaleOnce) {
  testing::TestFolder root;
  const std::string device = "sys/bus/iio/devices/iio:device0/";
  root.write(device + "in_accel_scale", "0.009806650\n");
  root.write(device + "in_accel_z_raw", "-1000\n");
  const std::string x = root.file(device + "in_accel_x_raw");
  // With x as a FIFO, a reader that opens it waits until a writer comes, which imitates a slow
  // device.
  testing::PlantedFifo fifo(x);
  platform::ManualClock clock;
  platform::ReaderPools readers;
  platform::IioMotionReports iio(root.path(), readers.blockingReaders());
  WaterMotion motion(iio, clock);
  ASSERT_EQ(motion.start(), "Sensor open; waiting for motion data");
  // Under this scale −1000 units would be only 0.001 g, so reading it again would get the report
  // refused and the last wait would time out.
  root.write(device + "in_accel_scale", "0.000009806650\n");

  iio.poll();
  EXPECT_FALSE(fifo.blockedAReader()) << "poll() waited for the device";
  // A non-blocking open for writing fails while no one has the FIFO open for reading, so the first
  // success tells that the worker has reached the device.
  int writer = -1;
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return (writer = ::open(x.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, 20000));
  // Closing the writer afterwards gives the reader its end of file.
  EXPECT_EQ(::write(writer, "250\n", 4), 4);
  ::close(writer);
  // Waiting this way keeps handling events, which lets the report reach this thread.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !std::isnan(motion.roll()); }, 20000));
  EXPECT_NEAR(motion.roll(), 0.25, 1e-4);
}

}  // namespace
}  // namespace kd
