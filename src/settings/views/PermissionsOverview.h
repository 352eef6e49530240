// The Permissions page: Accessibility and Automation as the desktop reports them, one
// card each. It asks for nothing itself; it looks again when it is shown, when the
// program becomes active, when an application launches or quits and when a real dock is
// followed or left. Nothing polls.
#pragma once

#include "artwork/controls/PermissionCard.h"
#include "platform/DesktopServices.h"
#include "platform/Subscription.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kd {

// Chrome's bundle identifier: the overview checks Automation against it.
inline constexpr std::string_view kChromeBundleIdentifier = "com.google.Chrome";

// What the Automation query's result code means for the card.
AccessEvidence automationEvidence(int result);

class PermissionsOverview : public QWidget {
  Q_OBJECT
 public:
  // `usesNativeTiles`: whether this launch draws native Dock tiles; `revealProgram`
  // shows the program's own executable in the file manager.
  PermissionsOverview(platform::DesktopServices desktop, bool usesNativeTiles, std::function<void()> revealProgram,
                      QWidget* parent = nullptr);

  // Reads both states again and remakes the cards.
  void refresh();

  PermissionCard* accessibilityCard() const { return accessibility_; }
  PermissionCard* automationCard() const { return automation_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuildCards(bool trusted, AccessEvidence automation);

  platform::DesktopServices desktop_;
  bool usesNativeTiles_;
  QVBoxLayout* cards_;
  PermissionCard* accessibility_ = nullptr;
  PermissionCard* automation_ = nullptr;
  bool shownTrusted_ = false;
  platform::Subscription listChange_, dockChange_;
};

}  // namespace kd
