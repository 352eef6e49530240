// What Chrome's live icon found, for the inspector: a line of text, or the permission
// card that asks for what it lacks. Follows the live icon's activity until the store
// releases the live icon, and shows nothing after.
#pragma once

#include "live/browsers/tiles/ChromeLiveIcon.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLabel;

namespace kd {

class PermissionCard;

struct ChromeStatusActions {
  // Asks for accessibility trust (and opens its settings when still untrusted).
  std::function<void()> enableAccess;
  // Opens a system settings address.
  std::function<void(const std::string&)> openSystemURL;
  // What keeps the program from the Dock that no permission could mend; none when unset.
  std::function<std::optional<std::string>()> missing;
};

class ChromeConnectionStatus : public QWidget {
  Q_OBJECT

 public:
  ChromeConnectionStatus(ChromeLiveIcon& live, ChromeStatusActions actions, QWidget* parent = nullptr);

  // The line shown; empty while a card is.
  QString text() const;
  // The card shown; null while a line is.
  PermissionCard* card() const { return card_; }

 private:
  void rebuild();

  QPointer<ChromeLiveIcon> live_;
  ChromeStatusActions actions_;
  QLabel* line_ = nullptr;
  PermissionCard* card_ = nullptr;
};

}  // namespace kd
