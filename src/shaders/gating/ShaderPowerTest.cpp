/*
 * Tests the reading of the power supplies and the cache on top of it, using folders of small files
 * in place of the kernel's. A manual clock moves time, so the one-second limit is checked without
 * waiting.
 */
#include "shaders/gating/ShaderPower.h"

#include "platform/PowerSupply.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace kd {
namespace {

using Supplies = std::map<std::string, std::pair<QByteArray, QByteArray>>;  // name: (type, online)

// A power-supply folder holding `supplies`, as the kernel lays it out.
std::string supplyFolder(const testing::TestFolder& folder, const Supplies& supplies) {
  const std::string root = folder.file("sys/class/power_supply");
  QDir().mkpath(QString::fromStdString(root));
  for (const auto& [name, values] : supplies) {
    testing::writeFile(root + "/" + name + "/type", values.first + "\n");
    // An empty second value means the supply has no `online` file at all, as for the batteries
    // below.
    if (!values.second.isEmpty()) testing::writeFile(root + "/" + name + "/online", values.second + "\n");
  }
  return root;
}

TEST(PowerSupply, MainsWhenASupplyIsOnlineOrThereIsNoBattery) {
  struct Case {
    const char* name;
    Supplies supplies;
    bool onBattery;
  };
  // The UPS row has neither an online supply nor a Battery entry, and still counts as running on
  // battery.
  const Case cases[] = {
      {"desktop without supplies", {}, false},
      {"laptop plugged in", {{"AC", {"Mains", "1"}}, {"BAT0", {"Battery", ""}}}, false},
      {"laptop unplugged", {{"AC", {"Mains", "0"}}, {"BAT0", {"Battery", ""}}}, true},
      {"charging over USB", {{"ucsi-source-psy-1", {"USB", "1"}}, {"BAT0", {"Battery", ""}}}, false},
      {"USB port idle", {{"ucsi-source-psy-1", {"USB", "0"}}, {"BAT1", {"Battery", ""}}}, true},
      {"on a UPS", {{"ups", {"UPS", ""}}}, true},
      {"a mouse battery only counts as a battery", {{"hidpp_battery_0", {"Battery", ""}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder per case, so supplies of an earlier one do not linger.
    testing::TestFolder folder;
    EXPECT_EQ(platform::readOnBattery(supplyFolder(folder, c.supplies)), c.onBattery);
  }
  testing::TestFolder folder;
  // A missing folder differs from an empty one: the first gives no answer, the second means mains.
  EXPECT_EQ(platform::readOnBattery(folder.file("sys/class/power_supply")), std::nullopt);
}

TEST(ShaderPower, AssumesBatteryUntilARead) {
  testing::TestFolder folder;
  platform::ManualClock clock;
  // The folder does not exist, so the read fails and the initial value, true, stays.
  ShaderPower power(clock, folder.file("absent"));
  EXPECT_TRUE(power.onBattery());
}

TEST(ShaderPower, ReadsAtMostOnceASecondAndKeepsTheLastValueWithoutInformation) {
  testing::TestFolder folder;
  const std::string root = supplyFolder(folder, {{"AC", {"Mains", "1"}}, {"BAT0", {"Battery", ""}}});
  platform::ManualClock clock;
  ShaderPower power(clock, root);
  EXPECT_FALSE(power.onBattery());

  // Unplugged: unseen within the second, seen after it.
  testing::writeFile(root + "/AC/online", "0\n");
  // The first read set the next one for a second later, so at 0.9 s the cached mains state is
  // returned although the file has changed.
  clock.advance(0.9);
  EXPECT_FALSE(power.onBattery());
  // Now exactly one second has passed, and the limit itself already allows a read.
  clock.advance(0.1);
  EXPECT_TRUE(power.onBattery());

  // Plugged in again, then the folder goes away: the last value stays.
  testing::writeFile(root + "/AC/online", "1\n");
  clock.advance(1);
  EXPECT_FALSE(power.onBattery());
  // With the folder gone the read has no answer. Mains stays, which also shows that the state does
  // not fall back to its initial true.
  QDir(QString::fromStdString(root)).removeRecursively();
  clock.advance(1);
  EXPECT_FALSE(power.onBattery());
}

}  // namespace
}  // namespace kd
