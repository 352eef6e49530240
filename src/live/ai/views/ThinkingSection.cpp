/*
 * Builds a four-row grid whose row 0 stays free for a card that comes and goes, and routes the
 * controls' actions through the services passed in. A pick or a colour change reads the current
 * style, changes one field, stores the whole style and then asks for a preview, in that order.
 * refresh() reads the state once and hands it to the card, the switch, the gallery and the picker.
 * The constructor ends with it, so the widgets it sets must all exist by then.
 */
#include "live/ai/views/ThinkingSection.h"

#include "artwork/controls/AccessNeededCard.h"
#include "artwork/controls/PaintPicker.h"
#include "artwork/controls/PermissionCard.h"
#include "json/EnumCases.h"
#include "live/ai/product/ThinkingPulse.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace kd {

namespace {

QString accessDetail(const std::string& productName) {
  return "Allow Accessibility to notice when " + QString::fromStdString(productName) +
         " is responding and animate its icon. You can preview animations without access.";
}

}  // namespace

ThinkingSection::ThinkingSection(ThinkingSectionServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  grid->setColumnStretch(1, 1);

  dockIcon_ = new QLabel("Dock icon", this);
  animate_ = new QCheckBox("Animate while responding", this);
  // Listens to clicked, which setChecked() does not emit, so refresh() can set the box without
  // writing the default. The key is worked out at the click, as the product may have changed since
  // construction.
  connect(animate_, &QCheckBox::clicked, this,
          [this](bool on) { services_.defaults.set(thinkingPulseKey(services_.state().product), on); });
  grid->addWidget(dockIcon_, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(animate_, 1, 1);

  gallery_ = new ThinkingGallery(
      services_.gallery, [this](ThinkingAnimation animation) { pick(animation); }, this);
  grid->addWidget(gallery_, 2, 0, 1, 2);

  grid->addWidget(new QLabel("Animation color", this), 3, 0, Qt::AlignRight | Qt::AlignVCenter);
  auto* colorRow = new QHBoxLayout;
  color_ = new PaintPicker("Animation color",
                           {[this] { return services_.state().style.tint(); },
                            [this](const AnimationTint& paint) {
                              // Always stored, white included, so the choice outlives a change of default.
                              Style style = services_.state().style;
                              style.thinkingTint = paint;
                              services_.setStyle(style);
                              services_.playPreview(false);
                            }},
                           false, this);
  colorRow->addWidget(color_);
  colorRow->addStretch();
  auto* replay = new QToolButton(this);
  replay->setAutoRaise(true);
  replay->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  replay->setToolTip("Replay Thinking");
  replay->setAccessibleName("Replay Thinking");
  connect(replay, &QToolButton::clicked, this, [this] { services_.playPreview(true); });
  replay_ = replay;
  colorRow->addWidget(replay_);
  grid->addLayout(colorRow, 3, 1);
  refresh();
}

void ThinkingSection::pick(ThinkingAnimation animation) {
  Style style = services_.state().style;
  style.thinkingAnimation = animation;
  services_.setStyle(style);
  services_.playPreview(false);
}

void ThinkingSection::refresh() {
  const ThinkingSectionState state = services_.state();
  const bool chat = state.product == Product::chat;
  const bool wantsCard = !state.trusted && !chat;
  // The card gets its text when it is built, so another product or another missing reason calls
  // for a new one: going from claude to cursor while untrusted deletes the card here and builds
  // its successor below. Deleting the widget also takes it out of the grid, which leaves row 0
  // free.
  if (card_ && (!wantsCard || cardProduct_ != state.product || cardMissing_ != state.missing)) {
    delete card_;
    card_ = nullptr;
  }
  if (wantsCard && !card_) {
    card_ = accessNeededCard(accessDetail(state.productName), state.missing, QString("Enable Access…"),
                             services_.requestAccess, services_.openSystemURL, this);
    cardProduct_ = state.product;
    cardMissing_ = state.missing;
    // The cast holds because the constructor installed a QGridLayout on this widget.
    static_cast<QGridLayout*>(layout())->addWidget(card_, 0, 0, 1, 2);
  }
  dockIcon_->setVisible(!chat);
  animate_->setVisible(!chat);
  animate_->setChecked(services_.defaults.get(thinkingPulseKey(state.product)));
  gallery_->setReduceMotion(state.reduceMotion);
  gallery_->setKey({state.style, state.product, state.used, state.countdown});
  color_->refresh();
}

}  // namespace kd
