// Whether the Finder copies now, for the faces that concentrate meanwhile. While
// observing, it searches the Finder's progress window on a worker thread, one search at
// a time, and pauses between searches; `copying` changes only when a search says
// otherwise, and observers hear only of changes.
#pragma once

#include "platform/DesktopServices.h"
#include "platform/SystemPlaces.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace kd {

class FinderCopyProbe;

class FinderCopyActivity final : public QObject {
  Q_OBJECT

 public:
  // How long to wait between searches, in seconds.
  static constexpr double kPause = 0.45;

  // `desktop` must outlive the object.
  FinderCopyActivity(const platform::DesktopServices& desktop, platform::SystemPlaces places, double pause = kPause);
  ~FinderCopyActivity() override;
  FinderCopyActivity(const FinderCopyActivity&) = delete;
  FinderCopyActivity& operator=(const FinderCopyActivity&) = delete;

  bool copying() const { return copying_; }
  bool observing() const { return observing_; }
  // true starts observing (nothing changes while it observes already); false stops and
  // clears `copying`.
  void observe(bool on);

 signals:
  void copyingChanged(bool copying);

 private:
  void search();
  void received(std::uint64_t generation, bool copying);
  void setCopying(bool copying);

  platform::DesktopServices desktop_;
  platform::SystemPlaces places_;
  // The Finder's messages, read when an observation starts.
  std::shared_ptr<const FinderCopyProbe> probe_;
  bool copying_ = false;
  bool observing_ = false;
  // Counts observations; a search answered for an earlier one is dropped.
  std::uint64_t generation_ = 0;
  // The pause between one search's answer and the next search.
  QTimer pause_;
  // One thread, so searches never overlap.
  QThreadPool searches_;
};

}  // namespace kd
