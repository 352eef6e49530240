/*
 * Shows one child widget at a time, a text line or a permission card, chosen from the live icon's
 * activity. Each activity change deletes the old widget and builds a new one; when the live icon
 * is destroyed, the same path leaves nothing shown.
 */
#include "live/browsers/views/ChromeConnectionStatus.h"

#include "artwork/controls/AccessNeededCard.h"
#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/PermissionCard.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kd {

namespace {

QString line(ChromeActivity activity) {
  switch (activity) {
    case ChromeActivity::waiting:
      return "Waiting for Google Chrome to open.";
    case ChromeActivity::idle:
      return "Connected · Waiting for a page to load.";
    case ChromeActivity::loading:
      return "Chrome is loading a page.";
    case ChromeActivity::unavailable:
      return "Waiting for Chrome to respond.";
    // These two get a permission card in rebuild(), never a line.
    case ChromeActivity::accessibility:
    case ChromeActivity::automation:
      return {};
  }
  return {};
}

}  // namespace

ChromeConnectionStatus::ChromeConnectionStatus(ChromeLiveIcon& live, ChromeStatusActions actions, QWidget* parent)
    : QWidget(parent), live_(&live), actions_(std::move(actions)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  connect(&live, &ChromeLiveIcon::activityChanged, this, &ChromeConnectionStatus::rebuild);
  // Qt clears the QPointer before it emits destroyed, so rebuild() finds live_ null and only
  // removes what was shown.
  connect(&live, &QObject::destroyed, this, &ChromeConnectionStatus::rebuild);
  rebuild();
}

QString ChromeConnectionStatus::text() const { return line_ ? line_->text() : QString(); }

void ChromeConnectionStatus::rebuild() {
  delete line_;
  delete card_;
  // Reset before the early return, so text() and card() never reach a deleted widget.
  line_ = nullptr;
  card_ = nullptr;
  if (!live_) return;
  const ChromeActivity activity = live_->activity();
  if (activity == ChromeActivity::accessibility) {
    // An unset `missing` is not called, since an empty std::function throws.
    card_ = accessNeededCard("Used to position Chrome’s live artwork in the Dock.",
                             actions_.missing ? actions_.missing() : std::nullopt, QString("Enable Access…"),
                             actions_.enableAccess, actions_.openSystemURL, this);
  } else if (activity == ChromeActivity::automation) {
    card_ = new PermissionCard(
        PermissionKind::automation, AccessEvidence::needed,
        "Let Kaleidrop read whether Chrome’s active tab is loading. Kaleidrop asks Chrome itself, and no "
        "permission prompt appears. You can preview the animation without connecting.",
        QString("Connect to Chrome"),
        [this] {
          // The live icon may be gone by the time the button is pressed.
          if (live_) live_->requestPermissions();
        },
        actions_.openSystemURL, this);
  } else {
    line_ = new QLabel(line(activity), this);
    line_->setFont(calloutFont(line_->font()));
    line_->setWordWrap(true);
  }
  // Just one of the two is set here.
  layout()->addWidget(card_ ? static_cast<QWidget*>(card_) : line_);
}

}  // namespace kd
