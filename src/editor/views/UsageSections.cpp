/*
 * Builds the inspector controls for three groups of settings: the usage direction and fill, the
 * percentage text, and the reset countdown. The constructors create the widgets once and register
 * refresh callbacks and visibility conditions with SectionBody. The controls keep no copy of the
 * settings: they read the style from the InspectorModel, and a choice hands a changed style back
 * through setStyle. Where a section marks its own tiles as chosen, its refresh does that first and
 * then runs the base refresh. The model and the previews are held by reference, so both must
 * outlive the sections.
 */
#include "editor/views/UsageSections.h"

#include "artwork/controls/ArtworkChoiceButton.h"
#include "artwork/controls/ColorWell.h"
#include "artwork/controls/PaintPicker.h"
#include "artwork/controls/StudioGlyph.h"
#include "editor/InspectorChoices.h"
#include "editor/StyleChoices.h"
#include "editor/views/IconPositionPicker.h"
#include "editor/views/InspectorBindings.h"
#include "editor/views/PresetSample.h"
#include "editor/views/SampleTile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace kd {

namespace {

// Shared by the percentage and the countdown, which show it under the same two policies.
constexpr const char* kHoverNote = "Also shown on Dock hover.";

// A threshold counts together with hover because the note applies to both; always and never leave
// it hidden.
bool isHoverOrThreshold(UsageVisibility visibility) {
  return visibility == UsageVisibility::hover || visibility == UsageVisibility::threshold;
}

// An explicit percentageVisibility wins, even over hidePercentage. Without one the flag decides:
// true reads as never, anything else as always.
UsageVisibility percentagePolicy(const Style& style) {
  if (style.percentageVisibility) return *style.percentageVisibility;
  return style.hidePercentage == true ? UsageVisibility::never : UsageVisibility::always;
}

// An explicit resetVisibility wins. Without one the countdown form decides: a style with the pie
// form reads as always, and one whose form is off or unset reads as never.
UsageVisibility resetPolicy(const Style& style) {
  if (style.resetVisibility) return *style.resetVisibility;
  return style.countdownMode.value_or(CountdownMode::off) == CountdownMode::off ? UsageVisibility::never
                                                                                : UsageVisibility::always;
}

// Looks at the form alone, not at resetPolicy; an unset form counts as off.
bool showsCountdown(const Style& style) {
  return style.countdownMode.value_or(CountdownMode::off) != CountdownMode::off;
}

}  // namespace

UsageSection::UsageSection(InspectorModel& model, const UsagePreviews& previews, QWidget* parent)
    : SectionBody(parent), model_(model) {
  // The order must match the numeric values of UsageDirection, because refresh() compares each
  // tile's index with the direction cast to int.
  const struct {
    const char* title;
    ControlSymbol symbol;
    bool meter;
    UsageDirection direction;
  } directions[] = {{"None", ControlSymbol::minus, false, UsageDirection::none},
                    {"Used", ControlSymbol::arrowUp, true, UsageDirection::used},
                    {"Remaining", ControlSymbol::arrowDown, true, UsageDirection::remaining}};
  for (int i = 0; i < 3; ++i) {
    // Copied so that the click handler owns its value; the table is gone once the constructor
    // returns.
    const UsageDirection direction = directions[i].direction;
    directions_[i] = new ArtworkChoiceButton(
        directions[i].title, false,
        [this, direction] { model_.setStyle(chooseUsageDirection(model_.style(), direction)); },
        new StudioGlyph(directions[i].symbol, directions[i].meter));
  }
  addWide(tileRow({directions_[0], directions_[1], directions_[2]}, 6));
  // Captured by value in the conditions below, which outlive this constructor.
  const auto shown = [this] { return model_.style().showsUsage(); };
  // Starts empty because the refresh callback sets the wording: showsRemaining gives "falls", and
  // any other state, unset included, gives "rises".
  QLabel* explanation = caption({});
  addWide(explanation);
  onRefresh([this, explanation, shown] {
    explanation->setVisible(shown());
    explanation->setText(model_.style().showsRemaining == true ? "The level falls as you use your allowance."
                                                               : "The level rises as you use your allowance.");
  });

  // Index 0 is the colour fill and 1 the water; refresh() and the accessors rely on that order.
  // Each sample is also kept in samples_, so that refresh() can hand it the current style.
  for (int i = 0; i < 2; ++i) {
    const bool water = i == 1;
    fills_[i] = new SampleTile(
        water ? "Water" : "Color fill", false,
        [this, water] {
          // Change a copy and hand the whole style back, so that the edit goes through the model.
          Style style = model_.style();
          style.waterEnabled = water;
          model_.setStyle(style);
        },
        samples_[i] =
            new PresetSample(water, [&samples = previews](const Style& style) { return samples.presetSample(style); }));
  }
  QWidget* fills = tileRow({fills_[0], fills_[1]}, 6);
  addWide(fills);
  showWhile({fills}, shown);
  // While usage is shown exactly one of these two conditions holds, so the liquid rows and the
  // colour fill rows replace each other. An unset waterEnabled counts as colour fill; with no
  // usage shown both are false.
  const auto water = [this, shown] { return shown() && model_.style().waterEnabled == true; };
  const auto colourFill = [this, shown] { return shown() && model_.style().waterEnabled != true; };

  auto* liquid = new ColorWell("Liquid color", this);
  connect(liquid, &ColorWell::picked, this, [this](const QColor& color) {
    // Converted to RGB first, so that a colour picked in another model is stored by its red, green
    // and blue parts from 0 to 1: pure red becomes 1, 0, 0. An invalid colour leaves the style as
    // it was.
    const QColor srgb = color.toRgb();
    if (!srgb.isValid()) return;
    Style style = model_.style();
    style.waterColor = GradientStop{srgb.redF(), srgb.greenF(), srgb.blueF()};
    model_.setStyle(style);
  });
  // The well shows the colour the style works out, while a pick writes waterColor.
  onRefresh([this, liquid] { liquid->setColor(model_.style().liquidBaseColor()); });
  QLabel* liquidLabel = addRow("Liquid", liquid);
  // Reads the value the style works out but writes waterDarkness, so the slider need not show the
  // raw field.
  QSlider* darkness = slider(derivedBinding<double>(
                                 model_, [](const Style& style) { return style.liquidDarkness(); },
                                 [](Style& style, const double& value) { style.waterDarkness = value; }),
                             0, 1, "Water darkness");
  QLabel* darknessLabel = addRow("Darkness", darkness);
  // Sits at 1.0 while the style has no refraction of its own.
  QSlider* refraction = slider(optionalBinding(model_, &Style::waterRefraction, 1.0), 0, 1.65, "Refraction");
  QLabel* refractionLabel = addRow("Refraction", refraction);
  QCheckBox* tilt = toggle("Follow laptop tilt", optionalBinding(model_, &Style::waterFollowsTilt, true));
  QLabel* motionLabel = addRow("Motion", tilt);
  // Labels are listed beside their controls because each is a separate widget; one left out would
  // stay on screen alone.
  showWhile({liquidLabel, liquid, darknessLabel, darkness, refractionLabel, refraction, motionLabel, tilt}, water);

  // The paint and its opacity share one row, so they get a common host; hiding fillRow hides both.
  auto* fillRow = new QWidget(this);
  auto* fillLayout = new QHBoxLayout(fillRow);
  fillLayout->setContentsMargins(0, 0, 0, 0);
  auto* paint = new PaintPicker("Usage fill",
                                derivedBinding<AnimationTint>(
                                    model_, [](const Style& style) { return style.usagePaint(); },
                                    [](Style& style, const AnimationTint& value) { style.setUsagePaint(value); }),
                                false, fillRow);
  fillLayout->addWidget(paint);
  // The range ends at 0.15, so the slider cannot make the fill fully transparent.
  QSlider* opacity = slider(binding(model_, &Style::opacity), 0.15, 1.0, "Fill opacity");
  opacity->setParent(fillRow);
  fillLayout->addWidget(opacity, 1);
  // The picker is built directly rather than by a section helper, so its refresh is hooked up
  // here.
  onRefresh([paint] { paint->refresh(); });
  QLabel* fillLabel = addRow("Usage fill", fillRow);
  QComboBox* blend = picker("Usage fill blend mode", rawEntries<ArtworkBlend>(),
                            optionalBinding(model_, &Style::usageBlend, ArtworkBlend::normal));
  QLabel* blendLabel = addRow("Fill blend", blend);
  // Only true reads as on; a click stores an explicit true or false.
  QCheckBox* edge = toggle("Animated glow", derivedBinding<bool>(
                                                model_, [](const Style& style) { return style.fillEdge == true; },
                                                [](Style& style, const bool& on) { style.fillEdge = on; }));
  QLabel* edgeLabel = addRow("Fill edge", edge);
  showWhile({fillLabel, fillRow, blendLabel, blend, edgeLabel, edge}, colourFill);
}

void UsageSection::refresh() {
  const UsageDirection direction = usageDirection(model_.style());
  // Works only while the tiles stand in the order of the enum's values.
  for (int i = 0; i < 3; ++i) directions_[i]->setActive(static_cast<int>(direction) == i);
  const bool water = model_.style().waterEnabled == true;
  // One fill is selected at any time, also when waterEnabled is unset.
  fills_[0]->setSelected(!water);
  fills_[1]->setSelected(water);
  for (PresetSample* sample : samples_) sample->setStyle(model_.style());
  // Runs the registered callbacks and conditions; without it the captions, colours and row
  // visibility would go stale.
  SectionBody::refresh();
}

// There is no model member here: the callbacks capture the reference itself. No tiles need marking
// either, so the base refresh is enough.
PercentageSection::PercentageSection(InspectorModel& model, QWidget* parent) : SectionBody(parent) {
  // Reads through percentagePolicy, so a style that has only the hide flag still selects an entry.
  Binding<UsageVisibility> show{
      [&model] { return percentagePolicy(model.style()); },
      [&model](const UsageVisibility& value) { model.setStyle(choosePercentageVisibility(model.style(), value)); }};
  addRow("Show", picker<UsageVisibility>("Show percentage",
                                         {{"Always", UsageVisibility::always},
                                          {"On hover", UsageVisibility::hover},
                                          {"When usage reaches…", UsageVisibility::threshold},
                                          {"Never", UsageVisibility::never}},
                                         show));
  // Starts from 80 while unset, so one step up gives 85.
  QDoubleSpinBox* threshold =
      stepper(optionalBinding(model, &Style::percentageThreshold, 80.0), 0, 100, 5, "% used", "Usage threshold");
  QLabel* thresholdLabel = addRow("Usage threshold", threshold);
  showWhile({thresholdLabel, threshold},
            [&model] { return percentagePolicy(model.style()) == UsageVisibility::threshold; });
  QLabel* note = caption(kHoverNote);
  addWide(note);
  showWhile({note}, [&model] { return isHoverOrThreshold(percentagePolicy(model.style())); });

  // Follows the hide flag itself, not percentagePolicy; the font, badge, size and position rows
  // all hang on it.
  const auto looks = [&model] { return model.style().hidePercentage != true; };
  QToolButton* font = fontMenu("Percentage font", binding(model, &Style::font));
  QLabel* fontLabel = addRow("Font", font);
  showWhile({fontLabel, font}, looks);
  showWhile(addBadgeBackground("Badge background",
                               optionalBinding(model, &Style::percentageBackground, BadgeBackground::percentage)),
            looks);
  QComboBox* size = sizeStops("Text size", binding(model, &Style::size), kTextSizes);
  QLabel* sizeLabel = addRow("Text size", size);
  showWhile({sizeLabel, size}, looks);
  auto* position = new IconPositionPicker("Percentage position", binding(model, &Style::corner), false);
  onRefresh([position] { position->refresh(); });
  QLabel* positionLabel = addRow("Position", position);
  showWhile({positionLabel, position}, looks);
}

ResetCountdownSection::ResetCountdownSection(InspectorModel& model, const UsagePreviews& previews, QWidget* parent)
    : SectionBody(parent), model_(model), previews_(previews) {
  // Reads through resetPolicy, so a style with a form but no stored policy shows "Always". Writing
  // also needs the product, unlike the percentage's choice.
  Binding<UsageVisibility> show{[this] { return resetPolicy(model_.style()); },
                                [this](const UsageVisibility& value) {
                                  model_.setStyle(chooseResetVisibility(model_.style(), value, model_.product()));
                                }};
  addRow("Show", picker<UsageVisibility>("Show reset countdown",
                                         {{"Always", UsageVisibility::always},
                                          {"On hover", UsageVisibility::hover},
                                          {"When reset is within…", UsageVisibility::threshold},
                                          {"Never", UsageVisibility::never}},
                                         show));
  // From one hour to seven days (168 hours), and one day while unset.
  QDoubleSpinBox* hours =
      stepper(optionalBinding(model_, &Style::resetThresholdHours, 24.0), 1, 168, 1, " hours", "Time remaining");
  QLabel* hoursLabel = addRow("Time remaining", hours);
  showWhile({hoursLabel, hours}, [this] { return resetPolicy(model_.style()) == UsageVisibility::threshold; });
  QLabel* note = caption(kHoverNote);
  addWide(note);
  showWhile({note}, [this] { return isHoverOrThreshold(resetPolicy(model_.style())); });

  const auto looks = [this] { return showsCountdown(model_.style()); };
  // refresh() marks these tiles by index, so a new order here must be repeated there.
  const struct {
    const char* title;
    CountdownMode form;
  } forms[] = {{"Dial", CountdownMode::pie}, {"Time", CountdownMode::label}, {"Both", CountdownMode::combined}};
  for (int i = 0; i < 3; ++i) {
    const CountdownMode form = forms[i].form;
    forms_[i] = new ArtworkChoiceButton(
        forms[i].title, false,
        [this, form] {
          // Changes the form only and leaves any stored visibility alone. The tiles are hidden
          // while the form is off, so a click swaps one visible form for another.
          Style style = model_.style();
          style.countdownMode = form;
          model_.setStyle(style);
        },
        new StudioGlyph(form));
  }
  QWidget* formRow = tileRow({forms_[0], forms_[1], forms_[2]}, 5);
  addWide(formRow);
  showWhile({formRow}, looks);
  QCheckBox* banner = toggle("Full-width banner", optionalBinding(model_, &Style::countdownBanner, false));
  QLabel* bannerLabel = addRow("Layout", banner);
  auto* position = new IconPositionPicker(
      "Countdown position", optionalBinding(model_, &Style::countdownPosition, std::string("Top right")), false);
  onRefresh([position] { position->refresh(); });
  QLabel* positionLabel = addRow("Position", position);
  QComboBox* size = sizeStops("Countdown size", optionalBinding(model_, &Style::countdownSize, 32.0), kCountdownSizes);
  QLabel* sizeLabel = addRow("Size", size);
  showWhile({bannerLabel, banner, positionLabel, position, sizeLabel, size}, looks);
  QToolButton* font =
      fontMenu("Countdown font", optionalBinding(model_, &Style::countdownFont, std::string(BadgeFonts::defaultName)));
  QLabel* fontLabel = addRow("Font", font);
  // The dial alone draws no text, so the font row needs the "Time" or "Both" form.
  showWhile({fontLabel, font}, [this, looks] { return looks() && model_.style().countdownMode != CountdownMode::pie; });
  auto* tint =
      new PaintPicker("Countdown color", optionalBinding(model_, &Style::countdownTint, AnimationTint()), false, this);
  QLabel* tintLabel = addRow("Dial color", tint);
  onRefresh([this, tint, tintLabel] {
    tint->refresh();
    // The last wording also covers off, but the row is hidden then.
    const CountdownMode form = model_.style().countdownMode.value_or(CountdownMode::off);
    tintLabel->setText(form == CountdownMode::pie     ? "Dial color"
                       : form == CountdownMode::label ? "Text color"
                                                      : "Dial & text");
  });
  showWhile({tintLabel, tint}, looks);

  // The plate: shared with the percentage when the preview draws both on one plate.
  const auto shared = [this] {
    // With no countdown in the preview this is false, so the plate of its own is offered.
    const std::optional<WeeklyCountdown> countdown = previews_.previewCountdown();
    return countdown && countdown->usesSharedBackground(model_.style(), previews_.previewPercent());
  };
  std::vector<QWidget*> sharedPlate = addBadgeBackground(
      "Banner background", optionalBinding(model_, &Style::sharedBackground, BadgeBackground::banner));
  QLabel* sharedNote = caption("The percentage and reset share this background.");
  addWide(sharedNote);
  // The note joins the list so that it comes and goes with the shared plate's controls.
  sharedPlate.push_back(sharedNote);
  showWhile(sharedPlate, [looks, shared] { return looks() && shared(); });
  const std::vector<QWidget*> ownPlate = addBadgeBackground(
      "Badge background", optionalBinding(model_, &Style::countdownBackground, BadgeBackground::countdown));
  // The opposite of the condition above: while a form is chosen, one set of plate controls shows
  // and never both.
  showWhile(ownPlate, [looks, shared] { return looks() && !shared(); });
  // Relies on addBadgeBackground returning its title label first; the cast does not check this at
  // run time.
  onRefresh([this, title = static_cast<QLabel*>(ownPlate.front())] {
    title->setText(model_.style().countdownBanner == true ? "Banner background" : "Badge background");
  });
  auto* waiting = new QLabel("Waiting for a reset time.", this);
  addWide(waiting);
  // A form is chosen but the preview has no countdown to draw yet.
  showWhile({waiting}, [this, looks] { return looks() && !previews_.previewCountdown(); });
}

void ResetCountdownSection::refresh() {
  // Left as an optional: an unset form equals none of the three, and neither does off, so no tile
  // is active.
  const std::optional<CountdownMode> form = model_.style().countdownMode;
  forms_[0]->setActive(form == CountdownMode::pie);
  forms_[1]->setActive(form == CountdownMode::label);
  forms_[2]->setActive(form == CountdownMode::combined);
  SectionBody::refresh();
}

}  // namespace kd
