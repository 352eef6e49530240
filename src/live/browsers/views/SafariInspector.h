// The Safari compass's editor, one section at a time: the preset gallery ("Presets"), the
// case and dial ("Case & dial"), the needle ("Needle"), or the activity settings (any
// other name): spin, a sample page load, the download gauge and a sample download.
// Every control writes the whole compass through the binding, which saves it; the owner
// calls refresh() when the compass changes elsewhere.
#pragma once

#include "artwork/controls/Binding.h"
#include "live/browsers/records/SafariCompass.h"
#include "live/browsers/tiles/SafariLoading.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kd {

class SafariActivity;

class SafariInspector : public QWidget {
 public:
  static constexpr std::chrono::milliseconds kAudition{1400};

  // `activity` may be null (nothing is read: "waiting"). The two sample switches belong
  // to the editor and are shared with the preview.
  SafariInspector(Binding<SafariCompass> face, SafariActivity* activity, Binding<bool> sampleDownload,
                  Binding<bool> sampleLoading, const QString& section, QWidget* parent = nullptr,
                  std::chrono::milliseconds audition = kAudition);
  ~SafariInspector() override;
  SafariInspector(const SafariInspector&) = delete;
  SafariInspector& operator=(const SafariInspector&) = delete;

  void refresh();

  // Every preset with the still of its compass as it ships, made once per process.
  static const std::vector<std::pair<SafariCompass::Preset, QImage>>& previews();
  // The status line of a page state.
  static QString statusText(SafariPageState page);
  // The sample page load runs.
  bool auditioning() const { return audition_.isActive(); }

 private:
  // The facts that decide which controls the section shows.
  struct Shape {
    std::optional<SafariArchive> archive;
    bool spin = false;
    bool downloadOff = false;
    std::array<bool, 5> tintsSet{};
    bool operator==(const Shape&) const = default;
  };
  Shape shape(const SafariCompass& face) const;
  void rebuild();
  void buildPresets();
  void buildCaseAndDial(const SafariCompass& face);
  void buildNeedle(const SafariCompass& face);
  void buildActivity(const SafariCompass& face);
  // Controls, each showing its value through an updater that refresh() runs.
  QWidget* picker(const QString& label, const QStringList& rows, std::function<int(const SafariCompass&)> index,
                  std::function<void(SafariCompass&, int)> choose);
  template <class E>
  QWidget* enumPicker(const QString& label, E SafariCompass::*field);
  QWidget* partPicker(const QString& label, SafariArchive original,
                      std::optional<SafariArchive> (SafariCompass::*donor)() const,
                      std::optional<SafariArchive> SafariCompass::*field);
  QWidget* tint(const QString& label, std::optional<GradientStop> SafariCompass::*stop,
                std::function<QColor(const SafariCompass&)> fallback);
  QWidget* row(std::initializer_list<QWidget*> parts);
  void write(const std::function<void(SafariCompass&)>& change);
  void startAudition();
  void endAudition();
  void showStatus();

  Binding<SafariCompass> face_;
  QPointer<SafariActivity> activity_;
  Binding<bool> sampleDownload_;
  Binding<bool> sampleLoading_;
  const QString section_;
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  QLabel* status_ = nullptr;
  std::optional<Shape> shown_;
  std::vector<std::function<void(const SafariCompass&)>> updaters_;
  QTimer audition_;
};

}  // namespace kd
