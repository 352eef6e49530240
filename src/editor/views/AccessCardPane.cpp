/*
 * Stacks a permission card above a given widget and keeps the card in step with callbacks that are
 * asked again on each refresh. due_ is called without a check and must be set, while missing_ and
 * refreshContent_ may be empty.
 */
#include "editor/views/AccessCardPane.h"

#include "artwork/controls/AccessNeededCard.h"
#include "artwork/controls/PermissionCard.h"

#include <QVBoxLayout>

namespace kd {

AccessCardPane::AccessCardPane(Card card, QWidget* content, std::function<void()> refreshContent, QWidget* parent)
    : QWidget(parent),
      detail_(std::move(card.detail)),
      due_(std::move(card.due)),
      openSystemURL_(std::move(card.openSystemURL)),
      missing_(std::move(card.missing)),
      refreshContent_(std::move(refreshContent)),
      content_(content) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  content_->setParent(this);
  layout->addWidget(content_);
  buildCard();
  card_->setVisible(due_());
}

void AccessCardPane::buildCard() {
  // Null on the first call, which delete allows. Later calls destroy the old card, so a pointer
  // taken from card() does not outlast a refresh that rebuilds.
  delete card_;
  cardMissing_ = missing_ ? missing_() : std::nullopt;
  card_ = accessNeededCard(detail_, cardMissing_, {}, {}, openSystemURL_, this);
  // Index 0 keeps a rebuilt card above the content, which is already in the layout by then.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, card_);
}

void AccessCardPane::refresh() {
  // The rebuild comes before the visibility is set, so that a new card gets it too.
  if (missing_ && cardMissing_ != missing_()) buildCard();
  card_->setVisible(due_());
  if (refreshContent_) refreshContent_();
}

}  // namespace kd
