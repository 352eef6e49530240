#include "editor/views/AccessCardPane.h"

#include "artwork/controls/PermissionCard.h"

#include <QVBoxLayout>

namespace kd {

AccessCardPane::AccessCardPane(Card card, QWidget* content, std::function<void()> refreshContent, QWidget* parent)
    : QWidget(parent), due_(std::move(card.due)), refreshContent_(std::move(refreshContent)), content_(content) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  card_ = new PermissionCard(PermissionKind::accessibility, AccessEvidence::needed, card.detail, {}, {},
                             std::move(card.openSystemURL), this);
  layout->addWidget(card_);
  content_->setParent(this);
  layout->addWidget(content_);
  card_->setVisible(due_());
}

void AccessCardPane::refresh() {
  card_->setVisible(due_());
  if (refreshContent_) refreshContent_();
}

}  // namespace kd
