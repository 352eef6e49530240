// The controls of the "Page loading" row, for a Chrome app: the switch of the spinning
// orb, what it does, the example of a page load, and, while the orb is on and the live
// icon follows this app's Chrome, the live icon's status.
#pragma once

#include "live/browsers/views/ChromeConnectionStatus.h"
#include "records/LocalApp.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QVBoxLayout;

namespace kd {

struct PageLoadingActions {
  // Switches the orb of `app` on or off.
  std::function<void(bool spin, const LocalApp& app)> setSpin;
  // The running live icon, if any.
  std::function<ChromeLiveIcon*()> live;
  // Plays the example of a page load for `app`.
  std::function<void(const LocalApp& app)> preview;
  ChromeStatusActions status;
};

class PageLoadingPane : public QWidget {
  Q_OBJECT

 public:
  PageLoadingPane(const LocalApp& app, PageLoadingActions actions, QWidget* parent = nullptr);

  // Shows `app` as it is now, and the live icon's status when it follows it.
  void setApp(const LocalApp& app);

  QCheckBox* spinToggle() const { return toggle_; }
  ChromeConnectionStatus* status() const { return status_; }

 private:
  LocalApp app_;
  PageLoadingActions actions_;
  QVBoxLayout* layout_;
  QCheckBox* toggle_;
  ChromeConnectionStatus* status_ = nullptr;
  QPointer<ChromeLiveIcon> statusOf_;
};

}  // namespace kd
