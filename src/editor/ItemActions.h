// What the action bar does to the selected item as a whole, beyond its style: starting
// over from the original icon, switching a live icon off or back on, removing, exporting
// and opening it. The app adapts the store (ModelInspector); tests use FakeItemActions.
#pragma once

#include "live/ai/records/LiveProfile.h"
#include "records/LocalApp.h"

#include <QUuid>

#include <optional>

namespace kd {

class ItemActions {
 public:
  virtual ~ItemActions() = default;

  // Whether the app is the system's Messages application (same file path).
  virtual bool isMessagesApplication(const LocalApp& app) const = 0;
  virtual void startFreshFromOriginal() = 0;
  virtual void removeLocal(const LocalApp& app) = 0;
  // Asks where to save the app's icon as PNG and writes it.
  virtual void exportLocal(const LocalApp& app) = 0;
  // Opens the app, or the profile's application.
  virtual void openLocal(const LocalApp& app) = 0;
  virtual void openAccount(const LiveProfile& profile) = 0;
  // Turning live icons off and on again; a pause keeps the options for later.
  virtual void setMail(const std::optional<MailOptions>& options, const QUuid& app) = 0;
  virtual void setMessages(const std::optional<MessagesOptions>& options, const QUuid& app) = 0;
  virtual void setFinder(const std::optional<FinderFace>& face, const QUuid& app) = 0;
  virtual void setSafari(const std::optional<SafariCompass>& compass, const QUuid& app) = 0;
};

}  // namespace kd
