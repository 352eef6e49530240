/*
 * Builds one section of controls and ties each to a field of the options behind the binding. A
 * user's change reads the current options, alters its own field and goes through write(), which
 * stores the whole value and calls refresh() to show what the binding now holds. The section not
 * built keeps null pointers, and refresh() uses these to tell which controls exist.
 */
#include "live/messages/views/MessagesInspector.h"

#include "artwork/controls/ArtworkChoiceButton.h"
#include "artwork/controls/ColorWell.h"
#include "artwork/controls/SecondaryCaption.h"
#include "artwork/controls/StudioGlyph.h"
#include "live/messages/views/MessagesActivity.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace kd {
namespace {

// The sliders' steps across 0…1, fine enough to read as continuous.
constexpr int kSliderSteps = 1000;

}  // namespace

// The activity section's buttons keep a reference to `tiles`, which must then outlive this widget;
// the design section does not use it.
MessagesInspector::MessagesInspector(Binding<MessagesOptions> options, MessagesActivity& tiles, bool activity,
                                     QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  // Passing this installs the column as the widget's layout. The build functions and addSlider()
  // fetch it with an unchecked cast, so it must exist before they run and stay a QVBoxLayout.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  if (activity) {
    buildActivity(tiles);
  } else {
    buildDesign();
  }
  column->addStretch();
  // Comes last, since the controls are created without the stored values.
  refresh();
}

void MessagesInspector::buildDesign() {
  auto* column = static_cast<QVBoxLayout*>(layout());
  auto* tiles = new QHBoxLayout;
  tiles->setSpacing(6);
  // Both buttons' callbacks take a copy of this lambda, because the local is gone by the time one
  // is clicked.
  auto choose = [this](bool twoBubbles) {
    // Choosing the active tile writes the same value again.
    MessagesOptions next = options_.get();
    next.double_ = twoBubbles;
    write(next);
  };
  oneBubble_ = new ArtworkChoiceButton(
      QStringLiteral("One bubble"), false, [choose] { choose(false); },
      new StudioGlyph(ControlSymbol::bubbleFill, false), this);
  twoBubbles_ = new ArtworkChoiceButton(
      QStringLiteral("Two bubbles"), false, [choose] { choose(true); },
      new StudioGlyph(ControlSymbol::twoBubblesFill, false), this);
  tiles->addWidget(oneBubble_);
  tiles->addWidget(twoBubbles_);
  column->addLayout(tiles);

  auto* colors = new QHBoxLayout;
  background_ = addColor(QStringLiteral("Background"), &MessagesOptions::background);
  bubble_ = addColor(QStringLiteral("Bubble"), &MessagesOptions::bubble);
  colors->addWidget(background_);
  colors->addStretch();
  colors->addWidget(bubble_);
  column->addLayout(colors);

  gloss_ = addSlider(QStringLiteral("Gloss"), &MessagesOptions::gloss);
  glow_ = addSlider(QStringLiteral("Glow"), &MessagesOptions::glow);

  reset_ = new QPushButton(QStringLiteral("Reset bubble design"), this);
  connect(reset_, &QPushButton::clicked, this, [this] {
    const MessagesOptions current = options_.get();
    // Starts from default options and carries over just the two switches, so a design field added
    // later is reset without a change here.
    MessagesOptions next;
    next.typing = current.typing;
    next.arrivals = current.arrivals;
    write(next);
  });
  column->addWidget(reset_, 0, Qt::AlignLeft);
}

void MessagesInspector::buildActivity(MessagesActivity& tiles) {
  auto* column = static_cast<QVBoxLayout*>(layout());
  // One row for both switches: the member pointers say which option to write and which preview to
  // call, and the two reference parameters fill in the widget members that refresh() tests later.
  auto addRow = [this, column](const QString& title, bool MessagesOptions::*field, const QString& button,
                               const QString& caption, void (MessagesActivity::*preview)(), MessagesActivity& source,
                               QCheckBox*& toggle, QPushButton*& press) {
    auto* row = new QHBoxLayout;
    toggle = new QCheckBox(title, this);
    press = new QPushButton(button, this);
    row->addWidget(toggle);
    row->addStretch();
    row->addWidget(press);
    column->addLayout(row);
    column->addWidget(secondaryCaption(caption, this));
    // Listens to clicked, which setChecked() does not emit, so refresh() can set the boxes without
    // causing a write.
    connect(toggle, &QCheckBox::clicked, this, [this, field](bool on) {
      MessagesOptions next = options_.get();
      next.*field = on;
      write(next);
    });
    // The previews run whatever the switches show.
    connect(press, &QPushButton::clicked, this, [&source, preview] { (source.*preview)(); });
  };
  addRow(QStringLiteral("Typing dots"), &MessagesOptions::typing, QStringLiteral("Preview typing"),
         QStringLiteral("Follows typing in the conversation selected in Messages."), &MessagesActivity::previewTyping,
         tiles, typing_, previewTyping_);
  addRow(QStringLiteral("Message arrival hop"), &MessagesOptions::arrivals, QStringLiteral("Preview hop"),
         QStringLiteral("Plays when the unread Dock badge increases."), &MessagesActivity::previewArrival, tiles,
         arrivals_, previewHop_);
}

// Adds its own row to the column, whereas addColor() leaves placing the well to its caller.
QSlider* MessagesInspector::addSlider(const QString& title, double MessagesOptions::*field) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(title, this);
  auto* slider = new QSlider(Qt::Horizontal, this);
  label->setBuddy(slider);
  slider->setAccessibleName(title);
  slider->setRange(0, kSliderSteps);
  row->addWidget(label);
  row->addWidget(slider, 1);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  connect(slider, &QSlider::valueChanged, this, [this, field](int value) {
    // Reads the options afresh instead of keeping a copy, so a change made elsewhere since the
    // last one is not overwritten.
    MessagesOptions next = options_.get();
    // The cast keeps this from being an integer division, which would give 0 for every step below
    // the last: 437 becomes 0.437.
    next.*field = static_cast<double>(value) / kSliderSteps;
    write(next);
  });
  return slider;
}

ColorWell* MessagesInspector::addColor(const QString& title, GradientStop MessagesOptions::*field) {
  auto* well = new ColorWell(title, this);
  // The well reports only colours it could express in sRGB, always opaque.
  connect(well, &ColorWell::picked, this, [this, field](const QColor& picked) {
    const auto [red, green, blue] = ColorWell::components(picked);
    MessagesOptions next = options_.get();
    // Replaces the whole stop, not just the components that differ.
    next.*field = GradientStop{red, green, blue};
    write(next);
  });
  return well;
}

void MessagesInspector::refresh() {
  const MessagesOptions options = options_.get();
  // The design controls are created together, so one pointer answers for them all.
  if (oneBubble_ != nullptr) {
    oneBubble_->setActive(!options.double_);
    twoBubbles_->setActive(options.double_);
    background_->setColor(options.background.color());
    bubble_->setColor(options.bubble.color());
    for (const auto& [slider, value] : {std::pair{gloss_, options.gloss}, std::pair{glow_, options.glow}}) {
      // Showing the stored value is no change of it.
      const QSignalBlocker quiet(slider);
      // Rounded, not truncated, so a product just under a whole step does not move the handle down
      // by one: 0.437 comes back as 437.
      slider->setValue(static_cast<int>(std::lround(value * kSliderSteps)));
    }
    // Reset is offered only while the look differs from the native one; the two switches alone do
    // not decide it.
    reset_->setEnabled(!options.artwork().native());
  }
  if (typing_ != nullptr) {
    typing_->setChecked(options.typing);
    arrivals_->setChecked(options.arrivals);
  }
}

void MessagesInspector::write(const MessagesOptions& options) {
  // Stored before refresh(), which reads the binding again; the other way round, the controls
  // would jump back to the old values.
  options_.set(options);
  refresh();
}

}  // namespace kd
