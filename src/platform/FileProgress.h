// Progress of files being written into one folder, published by the programs that write
// them (a browser's downloads above all). Linux has no such service, so this one reads
// a small convention of ours straight off the disk, on its own thread (inotify).
//
// ---- the convention
//
// An entry is a directory directly inside the folder; its URL is the directory's file
// URL (a download in progress is "<name>.download"). It holds:
//   "progress.json"  the description, one JSON object of at most 4 KiB:
//       "kind"       string (required)           what happens to the file, "downloading"
//                                                 for a download
//       "total"      integer 1…2⁵³ (required)     the units the finished data has: bytes
//       "cancelled"  Bool [false]
//   "data"           the entry's data, a regular file; its size in bytes is the number
//                    of completed units, so it grows as the writer writes
// An entry is published once both are sound, and is finished once its data reaches the
// total. A changed "cancelled" or a growing "data" updates the published object; a
// changed kind or total publishes the entry afresh. An entry that goes away, or whose
// description or data stops being sound, is withdrawn.
//
// Anything else publishes nothing and blocks nothing: plain files, links, a directory
// with a missing, malformed or oversized description, a total of 0 or below or past
// 2⁵³, or a FIFO, a link or a directory in place of "data" (which is never opened, only
// looked at).
//
// Handlers run on the service's thread; a published object's counts may be read from
// any thread at any time without touching the disk.
#pragma once

#include "platform/Subscription.h"

#include <QUrl>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kd::platform {

// One published entry. The service updates the counts; readers only read.
class FileProgressItem {
 public:
  FileProgressItem(QUrl url, std::string kind, std::int64_t total, std::int64_t completed, bool cancelled)
      : url_(std::move(url)), kind_(std::move(kind)), total_(total), completed_(completed), cancelled_(cancelled) {}

  const QUrl& url() const { return url_; }
  const std::string& kind() const { return kind_; }
  std::int64_t totalUnitCount() const { return total_; }
  std::int64_t completedUnitCount() const { return completed_.load(std::memory_order_relaxed); }
  bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
  bool finished() const { return completedUnitCount() >= total_; }

  void setCompleted(std::int64_t units) { completed_.store(units, std::memory_order_relaxed); }
  void setCancelled(bool cancelled) { cancelled_.store(cancelled, std::memory_order_relaxed); }

 private:
  const QUrl url_;
  const std::string kind_;
  const std::int64_t total_;
  std::atomic<std::int64_t> completed_;
  std::atomic<bool> cancelled_;
};

class FileProgress {
 public:
  // Called when the item is withdrawn; may be empty.
  using Withdrawal = std::function<void()>;
  // Called once per published item; returns what to call when it is withdrawn.
  using Publisher = std::function<Withdrawal(std::shared_ptr<const FileProgressItem>)>;

  // The kind of a download.
  static constexpr std::string_view kDownloading = "downloading";
  // The largest description read.
  static constexpr std::int64_t kDescriptionLimit = 4096;

  // Watches `folder` (which need not exist) until destroyed.
  explicit FileProgress(std::string folder);
  ~FileProgress();
  FileProgress(const FileProgress&) = delete;
  FileProgress& operator=(const FileProgress&) = delete;

  const std::string& folder() const { return folder_; }

  // `publish` receives the entries already there and then every new one, until the
  // token is destroyed; withdrawals of items published to it are called until then too.
  Subscription subscribe(Publisher publish);

 private:
  struct Shared;
  class Watcher;
  const std::string folder_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<Watcher> watcher_;
};

}  // namespace kd::platform
