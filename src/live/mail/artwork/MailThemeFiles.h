// Where each Mail theme's still pictures live in the bundled resources
// ("MailFrames/<theme>/idle.png", "sample.png", "<style>-sample.png"), and the idle
// pictures' bytes that stand in for Mail's own icon.
#pragma once

#include "live/mail/records/MailOptions.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

namespace kd {

// The bundled resources.
inline const QString kMailResourceRoot = QStringLiteral(":/");

// The path of one still picture of `theme` under `root`: its idle envelope, or with
// `composing` the sample of `writing` (the plain sample without a style). None when the
// picture is not there.
std::optional<QString> sampleURL(MailTheme theme, std::optional<MailWritingStyle> writing, bool composing,
                                 const QString& root = kMailResourceRoot);

// Every theme's idle picture under `root`, as encoded bytes; a theme whose picture is
// missing or unreadable is left out.
std::map<MailTheme, QByteArray> readIdleSources(const QString& root);
// The bundled idle pictures, read once for the whole process.
const std::map<MailTheme, QByteArray>& idleSources();
// The theme's bundled idle picture, if any.
std::optional<QByteArray> idleSource(MailTheme theme);

}  // namespace kd
