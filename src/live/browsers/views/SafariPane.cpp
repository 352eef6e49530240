/*
 * Builds the widget for one section of the compass editor: an inspector fed by bindings to the
 * shared samples and, in "Activity" alone, an access card above it. refresh() re-reads the trust
 * and the face, so it must run after either changes.
 */
#include "live/browsers/views/SafariPane.h"

#include "artwork/controls/AccessNeededCard.h"
#include "artwork/controls/PermissionCard.h"
#include "live/browsers/views/SafariInspector.h"
#include "platform/AccessibilityTrust.h"

#include <QVBoxLayout>

namespace kd {

SafariPane::SafariPane(Binding<SafariCompass> face, SafariActivity* activity, SafariSamples& samples,
                       const platform::AccessibilityTrust& trust, std::function<void(const std::string&)> openSystemURL,
                       const QString& section, QWidget* parent)
    : QWidget(parent), face_(face), trust_(trust) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (section == "Activity") {
    // Stored before buildCard(), which hands this member to the card.
    openSystemURL_ = std::move(openSystemURL);
    buildCard();
  }
  Binding<bool> download{[&samples] { return samples.download(); }, [&samples](bool on) { samples.setDownload(on); }};
  Binding<bool> loading{[&samples] { return samples.loading(); }, [&samples](bool on) { samples.setLoading(on); }};
  inspector_ = new SafariInspector(std::move(face), activity, std::move(download), std::move(loading), section, this);
  layout->addWidget(inspector_);
  refresh();
}

void SafariPane::buildCard() {
  // Deleting null is harmless on the first build; later builds drop the old card, and index 0
  // keeps the new one above the inspector.
  delete card_;
  cardMissing_ = trust_.missing();
  card_ = accessNeededCard(QString::fromUtf8(kCardDetail), cardMissing_, {}, {}, openSystemURL_, this);
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, card_);
}

void SafariPane::refresh() {
  // Rebuilding comes first, so that the visibility set next lands on the card that stays.
  if (card_ && cardMissing_ != trust_.missing()) buildCard();
  if (card_) card_->setVisible(face_.get().spin && !trust_.isTrusted());
  inspector_->refresh();
}

}  // namespace kd
