// The badge inspector: the ten badge effects as animated swatches, and once one is
// chosen, when it starts (threshold and trigger), a button that plays it on the
// editor's sample badge, the Dock alignment of every badge effect and whether it
// grows with the count. Every control writes a whole BadgeOptions through the binding
// at once; the owner calls refresh() when the options change elsewhere.
#pragma once

#include "artwork/controls/Binding.h"
#include "live/badges/BadgeOptions.h"
#include "platform/Subscription.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kd {

namespace dock {
class DockBadgeAlignment;
}  // namespace dock
namespace platform {
class MotionPreferences;
}  // namespace platform

class BadgeSwatch;
class Stepper;

class BadgeInspector : public QWidget {
  Q_OBJECT
 public:
  // `sampleCount`: the app's current badge count, when known; `preview` plays the effect
  // on the editor's sample badge.
  BadgeInspector(Binding<BadgeOptions> options, std::optional<std::int64_t> sampleCount, std::function<void()> preview,
                 dock::DockBadgeAlignment& alignment, platform::MotionPreferences& motion, QWidget* parent = nullptr);
  ~BadgeInspector() override;
  BadgeInspector(const BadgeInspector&) = delete;
  BadgeInspector& operator=(const BadgeInspector&) = delete;

  // Shows the bound options again.
  void refresh();
  // The date the swatches' time is read from; tests fix it.
  void setNow(std::function<QDateTime()> now);
  // One frame of the swatch animation, as the timer fires.
  void tick();

  // The parts, for the editor's layout and the tests.
  QAbstractButton* cell(BadgeEffect effect) const { return cells_.at(effect); }
  BadgeSwatch* swatch(BadgeEffect effect) const { return swatches_.at(effect); }
  std::optional<BadgeEffect> hover() const { return hover_; }
  bool animates(BadgeEffect effect) const;
  QLabel* example() const { return example_; }
  QWidget* controls() const { return controls_; }
  QLineEdit* thresholdField() const { return thresholdField_; }
  Stepper* thresholdStepper() const { return thresholdStepper_; }
  QComboBox* trigger() const { return trigger_; }
  QPushButton* previewButton() const { return previewButton_; }
  QLabel* alignmentLabel() const { return alignmentLabel_; }
  Stepper* alignmentStepper() const { return alignmentStepper_; }
  QCheckBox* grows() const { return grows_; }

  // "Dock alignment: Default", "Dock alignment: 3 pt up", "… 12 pt down".
  static QString alignmentText(int points);

 private:
  class Cell;

  void write(const BadgeOptions& options);
  void setHover(std::optional<BadgeEffect> hover);
  void leave(BadgeEffect effect);
  void showAlignment(int points);
  void updateTimer();

  Binding<BadgeOptions> options_;
  std::function<void()> preview_;
  dock::DockBadgeAlignment& alignment_;
  platform::MotionPreferences& motion_;
  std::function<QDateTime()> now_;
  std::optional<BadgeEffect> hover_;

  std::map<BadgeEffect, QAbstractButton*> cells_;
  std::map<BadgeEffect, BadgeSwatch*> swatches_;
  QLabel* example_ = nullptr;
  QWidget* controls_;
  QLineEdit* thresholdField_;
  Stepper* thresholdStepper_;
  QComboBox* trigger_;
  QPushButton* previewButton_;
  QLabel* alignmentLabel_;
  Stepper* alignmentStepper_;
  QCheckBox* grows_;
  // Moves the chosen and the hovered swatch at 20 frames a second.
  QTimer timer_;
  platform::Subscription motionChanged_;
};

}  // namespace kd
