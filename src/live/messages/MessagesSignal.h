// The Messages application whose activity the Messages live icon follows.
#pragma once

#include "platform/SystemPlaces.h"

#include <QUrl>

namespace kd {

class MessagesSignal {
 public:
  // The file URL of "/System/Applications/Messages.app" under the system's root.
  static QUrl url(const platform::SystemPlaces& places);
};

}  // namespace kd
