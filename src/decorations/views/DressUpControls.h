// The panel with which the user picks and tunes an icon's decorations: ten accessory
// tiles, each showing the icon wearing that one decoration (animated while it is the
// hovered, else the focused, tile), and below them the settings of what is on. It edits
// the record through a binding, writing a whole record at once, and keeps no copy.
#pragma once

#include "artwork/controls/Binding.h"
#include "decorations/DressUp.h"
#include "decorations/views/Accessory.h"
#include "decorations/views/DressUpThumbnails.h"
#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"
#include "platform/Subscription.h"

#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;
class QVBoxLayout;

namespace kd {

class AccessoryTile;
class SegmentedPicker;
class ValueSlider;

struct DressUpControlsServices {
  DressUpSampleSources sources;
  platform::MotionPreferences& motion;
  const platform::Clock& clock;  // times the playing picture
};

// A slider value kept in steps of 0.05, rounded half away from zero.
double adjustmentStep(double value);

class DressUpControls : public QWidget {
 public:
  DressUpControls(SampleKey key, std::optional<Product> assistant, Binding<DressUp> settings,
                  DressUpControlsServices services, QWidget* parent = nullptr);
  ~DressUpControls() override;

  // The app, usage and countdown the pictures show; they are remade when it changed.
  void setSampleKey(SampleKey key);
  // Shows the bound record again after someone else changed it.
  void refresh();

  AccessoryTile* tile(Accessory accessory) const;
  // The tile whose picture plays now, if any.
  std::optional<Accessory> animatedTile() const;
  // Whether pictures are being made now.
  bool loading() const { return loaded_ != generation_; }
  const std::map<Accessory, AccessorySample>& samples() const { return samples_; }
  const std::map<Accessory, QImage>& thumbnails() const { return thumbnails_; }

  // The controls below the grid, by their labels or accessible names.
  ValueSlider* slider(const QString& name) const;
  SegmentedPicker* segments(const QString& name) const;
  QComboBox* popUp(const QString& name) const;
  QAbstractButton* button(const QString& title) const;
  // Whether the control or row with this name is shown in the panel now.
  bool shows(const QWidget* control) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildLights(QVBoxLayout& column);
  void buildConfetti(QVBoxLayout& column);
  void buildEyes(QVBoxLayout& column);
  void buildMotion(QVBoxLayout& column);
  ValueSlider* adjustment(const QString& label, std::optional<double> DressUp::*field, double minimum, double maximum,
                          double initial);
  QAbstractButton* makeButton(const QString& title, std::function<void(DressUp&)> change, QWidget* parent);
  // A divider and a section shown only while `shown` holds for the record.
  QWidget* section(QVBoxLayout& column, std::function<bool(const DressUp&)> shown);
  // Reads the record, changes it and writes it back whole.
  void edit(const std::function<void(DressUp&)>& change);
  void sync();
  void load();
  void storePictures(int generation, const DressUpPictures& pictures);
  void setHovered(Accessory accessory, bool entered);
  void setFocused(Accessory accessory, bool focused);
  void updateAnimation();

  SampleKey key_;
  std::optional<Product> assistant_;
  Binding<DressUp> settings_;
  DressUpControlsServices services_;
  std::optional<Accessory> hovered_;
  std::optional<Accessory> focused_;
  std::map<Accessory, AccessorySample> samples_;
  std::map<Accessory, QImage> thumbnails_;
  bool editingWire_ = false;
  int generation_ = 0;  // the newest load; older results are dropped
  int loaded_ = 0;      // the load the pictures come from
  // Reduce Motion turned on stops the playing picture at once.
  platform::Subscription motionWatch_;

  std::map<Accessory, AccessoryTile*> tiles_;
  std::vector<ValueSlider*> sliders_;
  // Each shows its part's current value and visibility for the record.
  std::vector<std::function<void(const DressUp&)>> syncs_;
  // Makes the pictures off the main thread, one load at a time. Last, so that it is
  // destroyed first and waits for a running load while the panel is still whole.
  QThreadPool worker_;
};

}  // namespace kd
