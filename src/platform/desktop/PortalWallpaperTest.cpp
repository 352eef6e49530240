/*
 * Covers both ways a wallpaper is found: first the plain function that turns a settings map into a
 * picture or a colour, then the object that gathers such a map from change signals. No portal
 * runs. The second test opens a bus connection that cannot succeed and calls the slot by hand, so
 * the result rests only on the values given here. Its steps build on one another, since the object
 * keeps what earlier calls stored.
 */
#include "platform/desktop/PortalWallpaper.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace kd::platform {
namespace {

// Each turn wraps the previous value once more: 0 times gives plain text, 2 times a variant inside
// a variant.
QVariant wrappedText(const QString& value, int times) {
  QVariant result = value;
  for (int i = 0; i < times; ++i) result = QVariant::fromValue(QDBusVariant(result));
  return result;
}

TEST(PortalWallpaper, ResolvesPictureOrColourForEachAppearance) {
  const QString light = "file:///usr/share/backgrounds/day.jpg";
  const QString dark = "file:///usr/share/backgrounds/night.jpg";
  const Wallpaper day{std::string("/usr/share/backgrounds/day.jpg"), std::nullopt};
  const Wallpaper night{std::string("/usr/share/backgrounds/night.jpg"), std::nullopt};
  const Wallpaper blue{std::nullopt, QColor("#023c88")};
  struct Case {
    const char* name;
    QMap<QString, QVariant> settings;
    Appearance appearance;
    Wallpaper expected;
  };
  // An expected `{}` is a wallpaper with neither picture nor colour. A key left out of a map
  // stands for a setting the portal has not told.
  const Case cases[] = {
      {"light picture", {{"picture-uri", wrappedText(light, 2)}, {"picture-uri-dark", dark}}, Appearance::light, day},
      {"dark picture", {{"picture-uri", light}, {"picture-uri-dark", wrappedText(dark, 1)}}, Appearance::dark, night},
      {"dark falls back to light", {{"picture-uri", light}, {"picture-uri-dark", ""}}, Appearance::dark, day},
      {"options none shows the colour",
       {{"picture-uri", light}, {"picture-options", "none"}, {"primary-color", "#023c88"}},
       Appearance::light,
       blue},
      {"no picture shows the colour", {{"picture-uri", ""}, {"primary-color", "#023c88"}}, Appearance::dark, blue},
      {"remote picture is no picture", {{"picture-uri", "https://example.com/a.jpg"}}, Appearance::light, {}},
      {"unreadable colour", {{"primary-color", "not a colour"}}, Appearance::light, {}},
      {"number instead of text", {{"picture-uri", 7}}, Appearance::light, {}},
      {"nothing known", {}, Appearance::dark, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(wallpaperFromSettings(c.settings, c.appearance), c.expected) << c.name;
}

TEST(PortalWallpaper, WithoutABusItKnowsNothingAndFollowsChanges) {
  PortalWallpaper wallpaper(QDBusConnection::connectToBus("unix:path=/nonexistent/kd-bus", "kd-no-bus-wallpaper"));
  QSignalSpy changed(&wallpaper, &WallpaperSource::changed);
  EXPECT_EQ(wallpaper.current(Appearance::light), Wallpaper{});

  const QString space = "org.gnome.desktop.background";
  // Only the light picture is set, so asking for the dark appearance also shows that the fallback
  // works on stored values.
  wallpaper.settingChanged(space, "picture-uri", QDBusVariant(QString("file:///tmp/a.png")));
  EXPECT_EQ(wallpaper.current(Appearance::dark).picturePath, "/tmp/a.png");
  // None of these three may signal: the same value again, a key that does not describe the
  // wallpaper, and a known key from another namespace.
  wallpaper.settingChanged(space, "picture-uri", QDBusVariant(QString("file:///tmp/a.png")));
  wallpaper.settingChanged(space, "show-desktop-icons", QDBusVariant(true));
  wallpaper.settingChanged("org.gnome.desktop.interface", "picture-uri", QDBusVariant(QString("file:///b.png")));
  EXPECT_EQ(changed.count(), 1);
  // A colour that is not shown changes nothing the user sees.
  wallpaper.settingChanged(space, "primary-color", QDBusVariant(QString("#ff0000")));
  EXPECT_EQ(changed.count(), 1);
  // The colour was stored silently above and shows only now that the picture is turned off, which
  // makes the second signal.
  wallpaper.settingChanged(space, "picture-options", QDBusVariant(QString("none")));
  EXPECT_EQ(wallpaper.current(Appearance::light).color, QColor(Qt::red));
  EXPECT_EQ(changed.count(), 2);
}

}  // namespace
}  // namespace kd::platform
