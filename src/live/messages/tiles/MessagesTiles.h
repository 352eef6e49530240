// The Messages presenter as the store knows it: the Messages live icon over the
// Messages tile, with the app whose live finish its frames receive.
#pragma once

#include "live/messages/records/MessagesOptions.h"
#include "platform/SystemPlaces.h"
#include "records/LocalApp.h"

#include <optional>
#include <vector>

namespace kd {

class MessagesTiles {
 public:
  virtual ~MessagesTiles() = default;

  // The app whose live finish the Messages frames receive; set before every
  // configure().
  virtual void setFinishApp(const std::optional<LocalApp>& app) = 0;
  // With options: shows and tracks the Messages live icon; none stops and hides it.
  virtual void configure(const std::optional<MessagesOptions>& options) = 0;
  // Ends the editor's typing and arrival previews.
  virtual void stopPreview() = 0;
};

// Hands the presenter the first applied app with Messages options and a live finish
// for the finish, and the options of the applied app at the Messages application.
void showAppliedApps(MessagesTiles& tiles, const std::vector<LocalApp>& applied, const platform::SystemPlaces& places);

}  // namespace kd
