// One row of the editor's Safari pane: the compass editor for one section, and in the
// "Activity" section the Accessibility card while the needle should spin without access.
// The samples it switches are the editor's (SafariSamples).
#pragma once

#include "artwork/controls/Binding.h"
#include "live/browsers/records/SafariCompass.h"
#include "live/browsers/views/SafariSamples.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace kd {

namespace platform {
class AccessibilityTrust;
}  // namespace platform

class PermissionCard;
class SafariActivity;
class SafariInspector;

class SafariPane : public QWidget {
 public:
  static constexpr const char* kCardDetail =
      "Allow Accessibility to follow Safari’s page-loading state and move the compass needle. You can preview its "
      "motion without access.";

  SafariPane(Binding<SafariCompass> face, SafariActivity* activity, SafariSamples& samples,
             const platform::AccessibilityTrust& trust, std::function<void(const std::string&)> openSystemURL,
             const QString& section, QWidget* parent = nullptr);

  void refresh();

  // The card; null outside the "Activity" section.
  PermissionCard* card() const { return card_; }
  SafariInspector* inspector() const { return inspector_; }

 private:
  Binding<SafariCompass> face_;
  const platform::AccessibilityTrust& trust_;
  // The Accessibility card, made anew when what is missing changes.
  void buildCard();

  std::function<void(const std::string&)> openSystemURL_;
  std::optional<std::string> cardMissing_;
  PermissionCard* card_ = nullptr;
  SafariInspector* inspector_;
};

}  // namespace kd
