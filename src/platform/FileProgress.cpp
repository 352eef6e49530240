/*
 * Watches a folder whose subfolders each stand for one running file operation, and publishes a
 * FileProgressItem for each sound one. The subfolder's progress.json gives the kind, total and
 * cancelled flag, and the size of its data file is the completed count. One thread waits on
 * inotify and on an eventfd, and it alone touches the entries and calls publishers and
 * withdrawals. Subscribing threads reach it only through Shared: they change the lists under its
 * lock, then signal the eventfd.
 */
#include "platform/FileProgress.h"

#include "json/JsonFile.h"
#include "platform/ReadRegularFile.h"

#include <boost/json/value.hpp>

#include <QLoggingCategory>

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kd::platform {

namespace {

Q_LOGGING_CATEGORY(lcProgress, "kd.platform.fileprogress")

constexpr std::int64_t kMaxTotal = std::int64_t{1} << 53;
constexpr const char* kDescriptionName = "progress.json";
constexpr const char* kDataName = "data";
// IN_ONLYDIR makes adding the watch fail when the path is not a folder.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;
constexpr std::uint32_t kEntryEvents = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM |
                                       IN_DELETE | IN_ATTRIB | IN_ONLYDIR | IN_DONT_FOLLOW;

struct Description {
  std::string kind;
  std::int64_t total = 0;
  bool cancelled = false;
};

// The description at `path`, or none when it is not sound.
std::optional<Description> readDescription(const std::string& path) {
  // lstat does not follow links, so a symbolic link named progress.json is turned down before
  // anything is read.
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const std::optional<QByteArray> bytes = readRegularFile(path, FileProgress::kDescriptionLimit);
  if (!bytes) return std::nullopt;
  try {
    const JsonValue document = parseJson(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    const JsonObject* object = document.if_object();
    if (!object) return std::nullopt;
    const JsonValue* kind = object->if_contains("kind");
    const JsonValue* total = object->if_contains("total");
    const JsonValue* cancelled = object->if_contains("cancelled");
    // The cancelled key may be missing, which means false, but a value that is not a boolean
    // spoils the whole description.
    if (!kind || !kind->is_string() || !total || (cancelled && !cancelled->is_bool())) return std::nullopt;
    std::int64_t units = 0;
    // Only a JSON integer is taken: 100 passes, while 100.0 and "100" give no description.
    if (const auto* signedTotal = total->if_int64()) {
      units = *signedTotal;
    } else {
      return std::nullopt;
    }
    if (units <= 0 || units > kMaxTotal) return std::nullopt;
    return Description{std::string(kind->get_string()), units, cancelled && cancelled->get_bool()};
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

// The size of the regular file at `path`, never following a link.
std::optional<std::int64_t> dataSize(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace

// What subscribing threads and the watcher's thread have in common. The lock guards the id
// counter, the subscribers and the newcomers. Subscriptions hold it weakly, so they may outlive
// the FileProgress.
struct FileProgress::Shared {
  std::mutex lock;
  std::uint64_t nextId = 1;
  // Publishers are held by shared pointer so that the watcher can copy them out and call them
  // unlocked, even if the subscription is cancelled meanwhile.
  std::map<std::uint64_t, std::shared_ptr<const Publisher>> subscribers;
  // Subscribers that have not yet been given the entries already there.
  std::vector<std::uint64_t> newcomers;
  // An eventfd, set before the watcher's thread starts and closed after it has ended, so it is
  // read without the lock.
  int wake = -1;

  bool subscribed(std::uint64_t id) {
    const std::scoped_lock guard(lock);
    return subscribers.contains(id);
  }
  // The eventfd adds up what is written, so several signals before the thread wakes are taken by a
  // single read.
  void signal() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
  }
};

class FileProgress::Watcher {
 public:
  Watcher(std::string folder, std::shared_ptr<Shared> shared)
      : folder_(std::move(folder)), shared_(std::move(shared)), inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (inotify_ < 0) qCWarning(lcProgress) << "inotify is unavailable; no file progress is published";
    thread_ = std::thread([this] { run(); });
  }

  // The flag is set before the signal, so the woken thread sees it and leaves its loop; without
  // the signal it could sleep in poll for ever. The inotify descriptor is closed only once the
  // thread no longer uses it.
  ~Watcher() {
    stopping_ = true;
    shared_->signal();
    thread_.join();
    if (inotify_ >= 0) ::close(inotify_);
  }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

 private:
  // One subfolder being watched. The item is set only while the entry is published, and the
  // withdrawals are kept by subscriber id, so each subscriber is told through its own.
  struct Entry {
    int watch = -1;
    std::optional<Description> description;
    std::shared_ptr<FileProgressItem> item;
    std::map<std::uint64_t, Withdrawal> withdrawals;
  };

  void run() {
    if (inotify_ >= 0) {
      // The watch comes before the scan, so a subfolder made in between is still reported. One
      // seen both ways is added once, since addEntry ignores a name it knows.
      folderWatch_ = ::inotify_add_watch(inotify_, folder_.c_str(), kFolderEvents);
      if (folderWatch_ >= 0) scanFolder();
    }
    std::array<pollfd, 2> fds{pollfd{shared_->wake, POLLIN, 0}, pollfd{inotify_, POLLIN, 0}};
    while (!stopping_) {
      // Without inotify only the eventfd is polled, so the thread can still be stopped. A failed
      // poll, as after a signal, just goes round again.
      if (::poll(fds.data(), inotify_ >= 0 ? 2 : 1, -1) < 0) continue;
      if ((fds[0].revents & POLLIN) != 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto got = ::read(shared_->wake, &count, sizeof count);
        welcomeNewcomers();
      }
      if ((fds[1].revents & POLLIN) != 0) readEvents();
    }
  }

  void scanFolder() {
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) return;
    while (const dirent* each = ::readdir(dir)) {
      const std::string name = each->d_name;
      if (name != "." && name != "..") addEntry(name);
    }
    ::closedir(dir);
  }

  void readEvents() {
    // Aligned for inotify_event because the records are read in place.
    alignas(inotify_event) std::array<char, 8192> buffer{};
    for (;;) {
      const ssize_t length = ::read(inotify_, buffer.data(), buffer.size());
      if (length <= 0) return;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        handle(*event, event->len > 0 ? std::string(event->name) : std::string());
        // Records vary in length: a header, then len bytes of name padded with nulls. The step
        // must use len and not the length of the name.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  void handle(const inotify_event& event, const std::string& name) {
    if (event.wd == folderWatch_) {
      if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) addEntry(name);
      if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) removeEntry(name);
      // The kernel has dropped the watch, as when the folder is deleted. Nothing more will be
      // heard of the entries, so each is withdrawn now.
      if ((event.mask & IN_IGNORED) != 0) {
        folderWatch_ = -1;
        while (!entries_.empty()) removeEntry(entries_.begin()->first);
      }
      return;
    }
    const auto owner = watches_.find(event.wd);
    // Events still queued for an entry already removed find no owner and are dropped.
    if (owner == watches_.end()) return;
    // A copy: removing the entry drops the map's.
    const std::string entry = owner->second;
    if ((event.mask & IN_IGNORED) != 0) {
      removeEntry(entry);
    } else if (name == kDescriptionName) {
      // A description being written is read once its writer closes it, never half written.
      if ((event.mask & (IN_CREATE | IN_MODIFY)) == 0) refresh(entry, true);
    } else if (name == kDataName) {
      // Growing data changes only the size, so the description is not parsed again.
      refresh(entry, false);
    }
  }

  std::string path(const std::string& entry, const char* file = nullptr) const {
    std::string result = folder_ + "/" + entry;
    if (file) result.append("/").append(file);
    return result;
  }

  // Starts following a subfolder; anything that is not a real folder, links included, is passed
  // over. The watch is set before the first refresh, so a file written after that reading brings
  // an event of its own.
  void addEntry(const std::string& name) {
    if (entries_.contains(name)) return;
    struct stat info {};
    if (::lstat(path(name).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    const int watch = ::inotify_add_watch(inotify_, path(name).c_str(), kEntryEvents);
    if (watch < 0) return;
    entries_[name].watch = watch;
    watches_[watch] = name;
    refresh(name, true);
  }

  void removeEntry(const std::string& name) {
    const auto found = entries_.find(name);
    if (found == entries_.end()) return;
    withdraw(found->second);
    // Dropped before the watch is removed, so the IN_IGNORED event that removal causes finds no
    // owner in handle.
    watches_.erase(found->second.watch);
    ::inotify_rm_watch(inotify_, found->second.watch);
    entries_.erase(found);
  }

  // Brings one entry in line with its files. With total 1000 and 250 bytes of data, the item is
  // published at 250; at 600 bytes the same item is updated. If either file is missing or unsound,
  // the item is withdrawn, and a later refresh may publish a new one.
  void refresh(const std::string& name, bool rereadDescription) {
    Entry& entry = entries_[name];
    if (rereadDescription) entry.description = readDescription(path(name, kDescriptionName));
    const std::optional<std::int64_t> size = dataSize(path(name, kDataName));
    if (!entry.description || !size) {
      withdraw(entry);
      return;
    }
    const Description& description = *entry.description;
    // Kind and total are given to an item only when it is made, so a change in either withdraws it
    // and publishes a new one below.
    if (entry.item && (entry.item->kind() != description.kind || entry.item->totalUnitCount() != description.total)) {
      withdraw(entry);
    }
    if (entry.item) {
      entry.item->setCompleted(*size);
      entry.item->setCancelled(description.cancelled);
      return;
    }
    entry.item = std::make_shared<FileProgressItem>(QUrl::fromLocalFile(QString::fromStdString(path(name))),
                                                    description.kind, description.total, *size, description.cancelled);
    std::map<std::uint64_t, std::shared_ptr<const Publisher>> subscribers;
    {
      const std::scoped_lock guard(shared_->lock);
      // Copied so that publishers run without the lock; one that subscribes or cancels from inside
      // its call would otherwise deadlock.
      subscribers = shared_->subscribers;
    }
    for (const auto& [id, publish] : subscribers) publishTo(entry, id, *publish);
  }

  void publishTo(Entry& entry, std::uint64_t id, const Publisher& publish) {
    // A publisher may return an empty withdrawal, and then there is nothing to call for it later.
    if (Withdrawal withdrawal = publish(entry.item)) entry.withdrawals[id] = std::move(withdrawal);
  }

  void withdraw(Entry& entry) {
    entry.item.reset();
    // The map is emptied before the calls, so no withdrawal runs twice. Subscribers that have
    // cancelled are skipped.
    for (auto& [id, withdrawal] : std::exchange(entry.withdrawals, {})) {
      if (shared_->subscribed(id)) withdrawal();
    }
  }

  void welcomeNewcomers() {
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const Publisher>>> newcomers;
    {
      const std::scoped_lock guard(shared_->lock);
      for (const std::uint64_t id : std::exchange(shared_->newcomers, {})) {
        // A newcomer may have cancelled before the thread woke.
        if (const auto found = shared_->subscribers.find(id); found != shared_->subscribers.end())
          newcomers.emplace_back(id, found->second);
      }
    }
    for (const auto& [id, publish] : newcomers) {
      for (auto& [name, entry] : entries_) {
        // A refresh between subscribing and this wake may already have given the newcomer this
        // item; its stored withdrawal shows that, and the item is not published again.
        if (entry.item && !entry.withdrawals.contains(id)) publishTo(entry, id, *publish);
      }
    }
  }

  const std::string folder_;
  std::shared_ptr<Shared> shared_;
  const int inotify_;
  int folderWatch_ = -1;
  std::map<std::string, Entry> entries_;
  std::map<int, std::string> watches_;
  std::atomic<bool> stopping_ = false;
  // Last, so that it starts once everything above is made.
  std::thread thread_;
};

FileProgress::FileProgress(std::string folder) : folder_(std::move(folder)), shared_(std::make_shared<Shared>()) {
  // Made before the watcher, whose thread polls it at once.
  shared_->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  watcher_ = std::make_unique<Watcher>(folder_, shared_);
}

FileProgress::~FileProgress() {
  // Ends the thread before the eventfd it polls is closed.
  watcher_.reset();
  ::close(shared_->wake);
}

// Returns without calling the publisher: the items already there reach it later, on the watcher's
// thread. The id is listed as a newcomer under the same lock as the publisher, and the signal
// follows, so the woken thread finds both.
Subscription FileProgress::subscribe(Publisher publish) {
  std::uint64_t id = 0;
  {
    const std::scoped_lock guard(shared_->lock);
    id = shared_->nextId++;
    shared_->subscribers[id] = std::make_shared<const Publisher>(std::move(publish));
    shared_->newcomers.push_back(id);
  }
  shared_->signal();
  // Cancelling only removes the publisher; it calls no withdrawals.
  return Subscription([weak = std::weak_ptr<Shared>(shared_), id] {
    if (const auto shared = weak.lock()) {
      const std::scoped_lock guard(shared->lock);
      shared->subscribers.erase(id);
    }
  });
}

}  // namespace kd::platform
