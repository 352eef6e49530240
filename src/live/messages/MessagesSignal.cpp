#include "live/messages/MessagesSignal.h"

namespace kd {

QUrl MessagesSignal::url(const platform::SystemPlaces& places) {
  return QUrl::fromLocalFile(QString::fromStdString(places.fixedPath("/System/Applications/Messages.app")));
}

}  // namespace kd
