/*
 * Builds inspector controls that read and write their data through Binding objects. Each bound
 * helper makes a control, connects its user signal to the binding's set, and registers a closure
 * that reads get back into the control. Those closures collect in refreshers_ and run only from
 * refresh(), so a new control shows no bound value until refresh() has been called. The helpers
 * return the controls unplaced; addRow() and addWide() put them into the grid.
 */
#include "editor/views/SectionBody.h"

#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/PaintPicker.h"
#include "artwork/records/BadgeFonts.h"
#include "editor/InspectorChoices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace kd {

namespace {
// Slider positions per unit of range: fine enough for a continuous feel.
constexpr int kSliderSteps = 1000;

// A stepper over a number that may hold a fraction: it shows the whole-number part, and
// keeps the fraction through steps (82.5 steps to 87.5) and through editing that changes
// nothing. Its value is committed on a step or when editing ends, never per keystroke.
class WholeNumberStepper : public QDoubleSpinBox {
 public:
  explicit WholeNumberStepper(QWidget* parent) : QDoubleSpinBox(parent) {
    // Enough to keep any stored number as it is; the text shows none of them.
    setDecimals(std::numeric_limits<double>::max_digits10);
    setKeyboardTracking(false);
  }

  // The cast cuts toward zero instead of rounding, so 82.9 shows as 82. The int bounds given to
  // stepper() keep the value well inside the range of qlonglong.
  QString textFromValue(double value) const override { return QString::number(static_cast<qlonglong>(value)); }

  double valueFromText(const QString& text) const override {
    // Text equal to what the present value shows counts as unedited and returns the exact value.
    // With 82.5 held and 82 shown, parsing would give 82 and lose the half. Typing 82 again
    // therefore keeps 82.5 too.
    if (text == prefix() + textFromValue(value()) + suffix()) return value();
    return QDoubleSpinBox::valueFromText(text);
  }
};

}  // namespace

SectionBody::SectionBody(QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this)) {
  grid_->setContentsMargins(12, 0, 12, 12);
  grid_->setHorizontalSpacing(12);
  grid_->setVerticalSpacing(9);
  grid_->setColumnStretch(1, 1);
}

// The loop walks refreshers_ itself, so a refresher must not register another one: growing the
// vector would invalidate the iteration.
void SectionBody::refresh() {
  for (const auto& show : refreshers_) show();
}

QLabel* SectionBody::addRow(const QString& label, QWidget* control) {
  // An empty QGridLayout already reports one row, so the first control lands in row 1 and row 0
  // stays empty. Every later call appends below the last row.
  const int row = grid_->rowCount();
  auto* title = new QLabel(label, this);
  title->setTextFormat(Qt::PlainText);
  // Screen readers name a pop-up by its value; the label tells them which row it is.
  title->setBuddy(control);
  grid_->addWidget(title, row, 0);
  grid_->addWidget(control, row, 1);
  return title;
}

void SectionBody::addWide(QWidget* control) { grid_->addWidget(control, grid_->rowCount(), 0, 1, 2); }

// The closure keeps bare pointers, so the widgets must live as long as this body goes on
// refreshing. The condition is evaluated once per refresh, which keeps a label and its control in
// step.
void SectionBody::showWhile(std::vector<QWidget*> widgets, std::function<bool()> shown) {
  onRefresh([widgets = std::move(widgets), shown = std::move(shown)] {
    const bool visible = shown();
    for (QWidget* widget : widgets) widget->setVisible(visible);
  });
}

// Needs min < max, because the position is a fraction of max - min. Values outside the range are
// shown at the nearer end.
QSlider* SectionBody::slider(const Binding<double>& value, double min, double max, const QString& accessibleName) {
  auto* control = new QSlider(Qt::Horizontal, this);
  control->setRange(0, kSliderSteps);
  control->setAccessibleName(accessibleName);
  const auto toPosition = [min, max](double v) {
    // Over [0, 1], 0.2567 gives 256.7 and rounds to position 257.
    return static_cast<int>(std::lround((std::clamp(v, min, max) - min) / (max - min) * kSliderSteps));
  };
  // The way back from a position: over [0, 1], 250 becomes 0.25. As valueChanged fires during a
  // drag, the binding is written at every step of it.
  connect(control, &QSlider::valueChanged, this,
          [value, min, max](int position) { value.set(min + (max - min) * position / kSliderSteps); });
  onRefresh([control, value, toPosition] {
    if (control->isSliderDown()) return;
    // Unblocked, showing 0.2567 at position 257 would emit valueChanged and store 0.257 in its
    // place.
    const QSignalBlocker quiet(control);
    control->setValue(toPosition(value.get()));
  });
  return control;
}

QCheckBox* SectionBody::toggle(const QString& title, const Binding<bool>& value) {
  auto* control = new QCheckBox(title, this);
  // clicked reports user presses and not setChecked(), so showing a value does not write it back.
  connect(control, &QCheckBox::clicked, this, [value](bool on) { value.set(on); });
  onRefresh([control, value] {
    const QSignalBlocker quiet(control);
    control->setChecked(value.get());
  });
  return control;
}

QComboBox* SectionBody::makePicker(const QString& accessibleName, const QStringList& titles,
                                   std::function<int()> current, std::function<void(int)> choose) {
  auto* control = new QComboBox(this);
  control->addItems(titles);
  control->setAccessibleName(accessibleName);
  // activated fires only for a user's choice, including one of the entry already shown, which
  // currentIndexChanged would miss.
  connect(control, &QComboBox::activated, this, [choose = std::move(choose)](int index) { choose(index); });
  onRefresh([control, current = std::move(current)] {
    const QSignalBlocker quiet(control);
    // picker() yields -1 for a value that matches no entry, which leaves the combo box with
    // nothing selected.
    control->setCurrentIndex(current());
  });
  return control;
}

QDoubleSpinBox* SectionBody::stepper(const Binding<double>& value, int min, int max, int step, const QString& suffix,
                                     const QString& accessibleName) {
  auto* control = new WholeNumberStepper(this);
  control->setRange(min, max);
  control->setSingleStep(step);
  control->setSuffix(suffix);
  control->setAccessibleName(accessibleName);
  connect(control, &QDoubleSpinBox::valueChanged, this, [value](double v) { value.set(v); });
  onRefresh([control, value] {
    // An unchanged value leaves a number being typed alone.
    if (control->value() == value.get()) return;
    const QSignalBlocker quiet(control);
    // A stored number outside [min, max] is shown at the nearer bound; with signals blocked, the
    // stored one stays as it is until the user commits a value.
    control->setValue(value.get());
  });
  return control;
}

QComboBox* SectionBody::sizeStops(const QString& label, const Binding<double>& value, std::span<const double> sizes) {
  auto* control = new QComboBox(this);
  control->setAccessibleName(label);
  // A span does not own its elements, so the closure needs its own copy to use on later refreshes.
  std::vector<double> presets(sizes.begin(), sizes.end());
  // The size comes from the entry's data, not from the index into the presets, because the entries
  // are rebuilt around the current value.
  connect(control, &QComboBox::activated, this,
          [control, value](int index) { value.set(control->itemData(index).toDouble()); });
  onRefresh([control, value, presets] {
    const QSignalBlocker quiet(control);
    const double current = value.get();
    control->clear();
    // The kd:: prefix is required: inside the class, the plain name finds this member function
    // instead of the free one.
    for (const SizeStop& stop : kd::sizeStops(current, presets)) control->addItem(stop.title, stop.size);
    control->setCurrentIndex(control->findData(current));
  });
  return control;
}

QToolButton* SectionBody::fontMenu(const QString& accessibleName, const Binding<std::string>& font) {
  auto* button = new QToolButton(this);
  button->setAccessibleName(accessibleName);
  button->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(button);
  // Makes the handler for one font entry. The name is captured by copy because the handler
  // outlives the loop variable it came from.
  const auto choose = [font](const std::string& name) { return [font, name] { font.set(name); }; };
  for (std::string_view name : BadgeFonts::systemNames) {
    // A string_view need not end in a null character, so the length is passed along.
    menu->addAction(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), this,
                    choose(std::string(name)));
  }
  menu->addSeparator();
  QMenu* installed = menu->addMenu("Installed fonts");
  // Families are listed when the submenu first opens, and a family's fonts each time its
  // own submenu opens: reading them costs a font scan.
  connect(installed, &QMenu::aboutToShow, this, [this, installed, choose] {
    // Once filled, the list of families is kept for the life of the menu.
    if (!installed->isEmpty()) return;
    for (const std::string& family : BadgeFonts::families()) {
      QMenu* members = installed->addMenu(QString::fromStdString(family));
      connect(members, &QMenu::aboutToShow, this, [this, members, family, choose] {
        // Without clearing, each opening would append the same fonts again.
        members->clear();
        for (const FontMember& member : BadgeFonts::members(family)) {
          // The entry shows the member's title but stores its PostScript name.
          members->addAction(QString::fromStdString(member.title), this, choose(member.postScriptName));
        }
      });
    }
  });
  button->setMenu(menu);
  onRefresh([button, font] { button->setText(QString::fromStdString(BadgeFonts::title(font.get()))); });
  return button;
}

std::vector<QWidget*> SectionBody::addBadgeBackground(const QString& title,
                                                      const Binding<BadgeBackground>& background) {
  auto* paintRow = new QWidget(this);
  auto* row = new QHBoxLayout(paintRow);
  row->setContentsMargins(0, 0, 0, 0);
  Binding<AnimationTint> tint{[background] { return background.get().tint; },
                              [background](const AnimationTint& paint) {
                                // The whole background is read at the moment of writing, then one
                                // field is changed and all of it stored. A copy captured earlier
                                // would undo edits made since through the opacity or blend
                                // control.
                                BadgeBackground plate = background.get();
                                plate.tint = paint;
                                background.set(plate);
                              }};
  auto* paint = new PaintPicker(title + " color", tint, false, paintRow);
  row->addWidget(paint);
  Binding<double> opacity{[background] { return background.get().opacity; },
                          [background](double value) {
                            BadgeBackground plate = background.get();
                            plate.opacity = value;
                            background.set(plate);
                          }};
  QSlider* level = slider(opacity, 0, 1, title + " opacity");
  level->setParent(paintRow);
  row->addWidget(level, 1);
  auto* percent = new QLabel(paintRow);
  percent->setFixedWidth(38);
  percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(percent);
  onRefresh([paint, percent, background] {
    paint->refresh();
    // Rounded to a whole percent: an opacity of 0.256 shows as 26.
    percent->setText(QLocale().toString(std::round(background.get().opacity * 100), 'f', 0) + QLocale().percent());
  });
  QLabel* titleLabel = addRow(title, paintRow);
  // An absent blend is shown as normal without being stored; a choice in the picker fills it in.
  Binding<ArtworkBlend> blend{[background] { return background.get().blend.value_or(ArtworkBlend::normal); },
                              [background](const ArtworkBlend& mode) {
                                BadgeBackground plate = background.get();
                                plate.blend = mode;
                                background.set(plate);
                              }};
  QComboBox* blendPicker = picker(title + " blend", rawEntries<ArtworkBlend>(), blend);
  QLabel* blendLabel = addRow("Blend", blendPicker);
  blendLabel->setForegroundRole(QPalette::PlaceholderText);
  // The list has the form showWhile() takes, so a caller can hide both rows together.
  return {titleLabel, paintRow, blendLabel, blendPicker};
}

QWidget* SectionBody::tileRow(std::initializer_list<QWidget*> tiles, int spacing) {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  // Adding a tile to the layout reparents it to the row, which then owns it.
  for (QWidget* tile : tiles) layout->addWidget(tile);
  return row;
}

// The label is not yet in the grid; the caller places it, for example with addWide().
QLabel* SectionBody::caption(const QString& text) {
  auto* label = new QLabel(text, this);
  label->setWordWrap(true);
  label->setFont(captionFont(label->font()));
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

}  // namespace kd
