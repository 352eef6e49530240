// The app list of the benchmarks: 60 apps whose own icon is a 1024-pixel PNG and whose
// styles carry custom icons, so the Base64 of the icons dominates the file.
#pragma once

#include "records/LocalApp.h"

#include <random>
#include <string>
#include <vector>

namespace kd {

inline std::vector<LocalApp> benchAppList() {
  constexpr int kApps = 60;
  constexpr qsizetype kOriginalBytes = 600 * 1024;  // a 1024-pixel icon as PNG
  constexpr qsizetype kCustomIconBytes = 100 * 1024;
  // A fixed seed keeps the file the same from run to run; random bytes stand in for
  // PNG data, which is compressed and so looks random too.
  std::mt19937 random(20240611);
  const auto randomBytes = [&random](qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
  };
  std::vector<LocalApp> apps(kApps);
  for (int i = 0; i < kApps; ++i) {
    LocalApp& app = apps[static_cast<std::size_t>(i)];
    const std::string name = "App " + std::to_string(i);
    app.id = QUuid::createUuidV5(QUuid(), QString::fromStdString(name));
    app.url = QUrl::fromLocalFile(QString::fromStdString("/Applications/" + name + ".app/"));
    app.bundleID = "com.example.app" + std::to_string(i);
    app.original = randomBytes(kOriginalBytes);
    app.badgeOptions = BadgeOptions{BadgeEffect::fire, 3};
    app.style.artworkSource = ArtworkSource::custom;
    app.style.customIcon = randomBytes(kCustomIconBytes);
    app.style.customIconName = name + ".png";
    app.style.iconShader = IconShader{};
    app.style.hue = 30;
  }
  return apps;
}

}  // namespace kd
