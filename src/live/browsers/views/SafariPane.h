// One row of the editor's Safari pane: the compass editor for one section, and in the
// "Activity" section the Accessibility card while the needle should spin without access.
// SafariSamples holds the editor's two samples, shared by the pane and the preview.
#pragma once

#include "artwork/controls/Binding.h"
#include "live/browsers/SafariCompass.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <string>

namespace kd {

namespace platform {
class AccessibilityTrust;
}  // namespace platform

class PermissionCard;
class SafariActivity;
class SafariInspector;

// The sample page load and the sample download; they survive switching sections.
class SafariSamples : public QObject {
  Q_OBJECT

 public:
  bool loading() const { return loading_; }
  bool download() const { return download_; }
  Binding<bool> loadingBinding() {
    return {[this] { return loading_; }, [this](bool on) { set(loading_, on); }};
  }
  Binding<bool> downloadBinding() {
    return {[this] { return download_; }, [this](bool on) { set(download_, on); }};
  }

 signals:
  void changed();

 private:
  void set(bool& flag, bool on) {
    if (flag == on) return;
    flag = on;
    emit changed();
  }

  bool loading_ = false;
  bool download_ = false;
};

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
  PermissionCard* card_ = nullptr;
  SafariInspector* inspector_;
};

}  // namespace kd
