/*
 * Checks how portal values are decoded through nested variants, and how changes are followed
 * without a bus, where the test calls the settingChanged slot itself in place of a portal.
 */
#include "platform/desktop/PortalAppearance.h"

#include <gtest/gtest.h>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QSignalSpy>

namespace kd::platform {
namespace {

// Puts the value into the given number of nested D-Bus variants; 0 returns it bare.
QVariant wrapped(const QVariant& value, int times) {
  QVariant result = value;
  for (int i = 0; i < times; ++i) result = QVariant::fromValue(QDBusVariant(result));
  return result;
}

// A bus that is not there, as on a machine without a session bus.
QDBusConnection noBus() { return QDBusConnection::connectToBus("unix:path=/nonexistent/kd-bus", "kd-no-bus"); }

// The text "1" must stay light although it converts to the number 1. Fifty wrappings go beyond
// what is undone, so a variant is left over and reads as light.
TEST(PortalAppearance, ReadsTheColourSchemeThroughItsWrappings) {
  const struct {
    const char* name;
    QVariant value;
    Appearance expected;
  } cases[] = {
      {"dark, as ReadOne answers", wrapped(uint(1), 1), Appearance::dark},
      {"dark, as Read answers", wrapped(uint(1), 2), Appearance::dark},
      {"dark, bare", QVariant(uint(1)), Appearance::dark},
      {"light", wrapped(uint(2), 1), Appearance::light},
      {"no preference", wrapped(uint(0), 2), Appearance::light},
      {"unknown number", wrapped(uint(7), 1), Appearance::light},
      {"text instead of a number", wrapped(QString("1"), 1), Appearance::light},
      {"empty", QVariant(), Appearance::light},
      {"wrapped without end", wrapped(uint(1), 50), Appearance::light},
  };
  for (const auto& c : cases) EXPECT_EQ(appearanceFromPortalValue(c.value), c.expected) << c.name;
}

TEST(PortalAppearance, WithoutABusItIsLightAndFollowsSettingChanges) {
  PortalAppearance appearance(noBus());
  QSignalSpy changed(&appearance, &SystemAppearance::changed);
  QElapsedTimer waited;
  waited.start();
  appearance.waitForReading(std::chrono::seconds(30));
  // The limit lies well below the 30 s bound, so a real wait fails the test while a slow machine
  // does not.
  EXPECT_LT(waited.elapsed(), 10000) << "nobody can answer, so nothing is waited for";
  EXPECT_EQ(appearance.current(), Appearance::light);

  appearance.settingChanged("org.freedesktop.appearance", "color-scheme", QDBusVariant(uint(1)));
  EXPECT_EQ(appearance.current(), Appearance::dark);
  // A repeated value, another key and another namespace: none of the three may change the
  // appearance or emit, so the count stays at 1.
  appearance.settingChanged("org.freedesktop.appearance", "color-scheme", QDBusVariant(uint(1)));
  appearance.settingChanged("org.freedesktop.appearance", "accent-color", QDBusVariant(uint(0)));
  appearance.settingChanged("org.gnome.desktop.interface", "color-scheme", QDBusVariant(uint(0)));
  EXPECT_EQ(appearance.current(), Appearance::dark);
  EXPECT_EQ(changed.count(), 1);

  appearance.settingChanged("org.freedesktop.appearance", "color-scheme", QDBusVariant(uint(0)));
  EXPECT_EQ(appearance.current(), Appearance::light);
  EXPECT_EQ(changed.count(), 2);
}

}  // namespace
}  // namespace kd::platform
