#pragma once
// The desktop portal's settings service, which the appearance and wallpaper readers ask.

#include <QString>
#include <QVariant>

namespace kd::platform::portal {

extern const QString service;
extern const QString path;
extern const QString settingsInterface;

// A setting's value with the variants around it undone: Read wraps a value in two, ReadOne
// and SettingChanged in one. A few more levels are undone in case a portal nests deeper,
// but never without bound.
QVariant unwrapped(const QVariant& value);

}  // namespace kd::platform::portal
