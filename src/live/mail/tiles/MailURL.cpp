/*
 * Resolves the Mail bundle's fixed path through the given places into a file URL.
 */
#include "live/mail/tiles/MailURL.h"

namespace kd {

QUrl mailURL(const platform::SystemPlaces& places) {
  return QUrl::fromLocalFile(QString::fromStdString(places.fixedPath("/System/Applications/Mail.app")));
}

}  // namespace kd
