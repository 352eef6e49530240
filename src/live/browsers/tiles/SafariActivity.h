// What the Safari compass follows: whether Safari's focused window loads a page (read
// from its accessibility tree every 0.15 s while the compass spins, one read at a time
// on a worker thread) and how far the downloads in the Downloads folder have got. It
// owns the needle's motion and drives it from the page state. The Safari tiles keep one;
// the editor's preview and inspector observe the same. Main thread.
#pragma once

#include "dock/native/InstalledAppBundle.h"
#include "live/browsers/records/SafariCompass.h"
#include "live/browsers/records/SafariNeedleMotion.h"
#include "live/browsers/tiles/SafariLoading.h"
#include "platform/DesktopServices.h"
#include "platform/FileProgress.h"
#include "platform/MediaTime.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kd {

class SafariActivity final : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kPollInterval{150};
  static constexpr std::string_view kBundleIdentifier = "com.apple.Safari";

  using Transfers = std::map<QUuid, std::shared_ptr<const platform::FileProgressItem>>;

  // `safariPath`: the Safari the compass belongs to; `downloads`: the progress of the
  // Downloads folder, none for no download gauge. All must outlive the activity.
  SafariActivity(const platform::DesktopServices& desktop, const platform::Clock& clock, const std::string& safariPath,
                 platform::FileProgress* downloads, std::chrono::milliseconds pollInterval = kPollInterval);
  ~SafariActivity() override;
  SafariActivity(const SafariActivity&) = delete;
  SafariActivity& operator=(const SafariActivity&) = delete;

  // The compass's options; none: the live icon is off (no reads, no downloads).
  void configure(const std::optional<SafariCompass>& compass);
  // Sums the downloads and, while the compass spins, starts a read of the page state.
  void poll();

  SafariPageState page() const { return page_; }
  std::optional<double> progress() const { return progress_; }
  const SafariNeedleMotion& motion() const { return motion_; }
  SafariNeedleMotion& motion() { return motion_; }
  const Transfers& transfers() const { return transfers_; }
  std::uint64_t revision() const { return revision_; }
  std::uint64_t generation() const { return generation_; }
  bool reading() const { return reading_; }
  bool polling() const { return timer_.isActive(); }
  bool subscribed() const { return static_cast<bool>(subscriber_); }

 signals:
  void pageChanged(SafariPageState page);
  void progressChanged(std::optional<double> progress);

 private:
  void setPage(SafariPageState page);
  void updateProgress();
  void readPage();
  // The running Safari the compass belongs to: the first Safari, when it is ours.
  std::optional<std::int32_t> configuredSafari() const;

  platform::DesktopServices desktop_;
  const platform::Clock& clock_;
  const InstalledAppBundle safari_;
  platform::FileProgress* downloads_;
  SafariNeedleMotion motion_;
  SafariPageState page_ = SafariPageState::waiting;
  std::optional<double> progress_;
  QTimer timer_;
  platform::Subscription subscriber_;
  Transfers transfers_;
  bool reading_ = false;
  bool spin_ = false;
  std::uint64_t generation_ = 0;
  std::uint64_t revision_ = 0;
  // What the progress handlers and the reads reach the activity through; they hop to
  // the main thread and find it gone once it is.
  std::shared_ptr<SafariActivity*> self_;
  // One thread, so reads never overlap.
  QThreadPool reads_;
};

}  // namespace kd
