#include "settings/views/PermissionsOverview.h"

#include "platform/DockLayout.h"
#include "settings/views/SettingsForm.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace kd {

AccessEvidence automationEvidence(int result) {
  switch (result) {
    case platform::kAutomationAllowed:
      return AccessEvidence::allowed;
    case platform::kAutomationNotPermitted:
    case platform::kAutomationNeedsConsent:
      return AccessEvidence::needed;
    default:
      return AccessEvidence::unavailable;
  }
}

PermissionsOverview::PermissionsOverview(platform::DesktopServices desktop, bool usesNativeTiles,
                                         std::function<void()> revealProgram, QWidget* parent)
    : QWidget(parent), desktop_(desktop), usesNativeTiles_(usesNativeTiles) {
  QVBoxLayout* stack = addScrollingForm(this, {16, 12, 16, 16}, 10);
  cards_ = new QVBoxLayout;
  cards_->setSpacing(10);
  // Above the stretch that keeps the cards at the top.
  stack->insertLayout(stack->count() - 1, cards_);
  auto* reveal = new QPushButton("Show this copy of Kaleidrop in the file manager");
  connect(reveal, &QPushButton::clicked, this, [revealProgram = std::move(revealProgram)] { revealProgram(); });
  stack->insertWidget(stack->count() - 1, reveal, 0, Qt::AlignLeft);

  rebuildCards(desktop_.trust.isTrusted(), AccessEvidence::unavailable);
  listChange_ = desktop_.runningApplications.onListChange([this] { refresh(); });
  // A real dock followed or left changes the trust; queued, since the feed calls on the
  // publisher's thread before the composition has said what is missing.
  dockChange_ = desktop_.dockLayout.onPublish([this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (desktop_.trust.isTrusted() != shownTrusted_) refresh();
        },
        Qt::QueuedConnection);
  });
  // Access granted in the system's settings shows when the user comes back.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) refresh();
  });
}

void PermissionsOverview::refresh() {
  const bool trusted = desktop_.trust.isTrusted();
  const std::optional<platform::RunningApplication> chrome =
      platform::firstApplication(desktop_.runningApplications, kChromeBundleIdentifier);
  const AccessEvidence automation =
      chrome ? automationEvidence(desktop_.automation.permissionToAutomate(chrome->pid)) : AccessEvidence::unavailable;
  rebuildCards(trusted, automation);
}

void PermissionsOverview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
}

void PermissionsOverview::rebuildCards(bool trusted, AccessEvidence automation) {
  shownTrusted_ = trusted;
  delete accessibility_;
  delete automation_;
  const auto open = [this](const std::string& url) { desktop_.workspace.openURL(url); };
  // Where no permission could help, the card says what is missing instead of offering one.
  const std::optional<std::string> missing = trusted ? std::nullopt : desktop_.trust.missing();
  const AccessEvidence access = trusted            ? AccessEvidence::allowed
                                : missing          ? AccessEvidence::unavailable
                                : usesNativeTiles_ ? AccessEvidence::onUse
                                                   : AccessEvidence::needed;
  accessibility_ = new PermissionCard(
      PermissionKind::accessibility, access,
      missing   ? QString::fromStdString(*missing)
      : trusted ? QString("Kaleidrop follows your dock without any permission: there is nothing to allow.")
                : QString("Used by interactive effects, selected Live Icons and compatibility rendering."),
      {}, {}, open);
  automation_ = new PermissionCard(PermissionKind::automation, automation,
                                   automation == AccessEvidence::unavailable
                                       ? "Kaleidrop can’t read Google Chrome’s tab-loading state on this "
                                         "desktop, so there is nothing to allow."
                                       : "Used to read whether the active Chrome tab is loading.",
                                   {}, {}, open);
  cards_->addWidget(accessibility_);
  cards_->addWidget(automation_);
  // A layout shows a new child of a shown page only later, from the event loop.
  accessibility_->show();
  automation_->show();
}

}  // namespace kd
