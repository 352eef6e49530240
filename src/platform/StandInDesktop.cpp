#include "platform/StandInDesktop.h"

#include "json/JsonError.h"
#include "platform/ReadRegularFile.h"
#include "platform/StandInDesktopShared.h"
#include "platform/StandInSwitcher.h"
#include "platform/Sysctl.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>

#include <algorithm>

namespace kd::platform {
namespace {

Q_LOGGING_CATEGORY(lcPlatform, "kaleidrop.platform")

constexpr qint64 kMaxFileBytes = qint64{16} * 1024 * 1024;

}  // namespace

// The parts receive *shared_, and trust_ receives dockLayout_ too, so both must stay declared
// before them in the class: members are built in that order and destroyed in reverse.
StandInDesktop::StandInDesktop(const Clock& clock, std::function<std::optional<std::string>()> productVersion)
    : shared_(std::make_unique<StandInDesktopShared>(clock)),
      accessibility_(*shared_),
      runningApplications_(*shared_),
      input_(*shared_),
      windows_(*shared_),
      trust_(*shared_, dockLayout_),
      motion_(*shared_),
      version_(std::move(productVersion)),
      automation_(*shared_),
      workspace_(*shared_),
      notifications_(*shared_) {}

// Defined here because deleting the unique_ptr members needs the complete types
// StandInDesktopShared and QFileSystemWatcher, which the header just declares.
StandInDesktop::~StandInDesktop() = default;

std::optional<std::string> StandInDesktop::standInProductVersion() { return sysctlValue("kern.osproductversion"); }

void StandInDesktop::setState(DesktopState state) {
  std::vector<AXPosting> notifications;
  std::vector<std::shared_ptr<Listener<>>> changed;
  std::vector<std::pair<std::shared_ptr<Listener<std::int32_t>>, std::int32_t>> activated;
  {
    std::lock_guard lock(shared_->mutex);
    // Setting an equal state posts nothing and leaves the recorded input times alone.
    if (state == shared_->state) return;
    DesktopState before = std::exchange(shared_->state, std::move(state));
    const DesktopState& after = shared_->state;
    // The trees from before the rebuild are kept so that the two can be compared for accessibility
    // notifications.
    const StandInTrees::Trees treesBefore = shared_->trees.rebuild(after);
    for (const auto& [element, notification] : shared_->trees.changesSince(treesBefore)) {
      shared_->collect(element, notification, notifications);
    }

    const double now = shared_->clock.mediaTime();
    // The state holds ages, the shared data moments on the clock: at media time 50, a key-down 2
    // seconds ago is stored as 48, and its age then grows as the clock runs.
    shared_->lastKeyDown = now - after.secondsSinceKeyDown;
    shared_->lastMouseMoved = now - after.secondsSinceMouseMoved;

    // The comparison covers the fields of RunningApplication, so a change in an application's
    // accessibility tree alone does not call these listeners.
    if (applicationsOf(before) != applicationsOf(after)) {
      changed.insert(changed.end(), shared_->listChange.begin(), shared_->listChange.end());
    }
    // Going from pid 100 to 200 posts 200; going from 200 to no frontmost application posts
    // nothing.
    if (after.frontmost && after.frontmost != before.frontmost) {
      for (const auto& l : shared_->activation) activated.push_back({l, *after.frontmost});
    }
    // One list serves both settings: a listener is not told which of them changed, and is called
    // once when both do.
    if (before.reduceMotion != after.reduceMotion || before.lowPowerMode != after.lowPowerMode) {
      changed.insert(changed.end(), shared_->motionChange.begin(), shared_->motionChange.end());
    }
    changed.insert(changed.end(), shared_->stateChange.begin(), shared_->stateChange.end());
  }
  for (const auto& [listener, args] : notifications) post(listener, args.first, args.second);
  for (const auto& [listener, pid] : activated) post(listener, pid);
  for (const auto& listener : changed) post(listener);
}

DesktopState StandInDesktop::state() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->state;
}

bool StandInDesktop::loadFile(const std::string& path) {
  // Only no file at all is an empty desktop: a link that loops or leads nowhere is a
  // file that cannot be read.
  const QFileInfo file(QString::fromStdString(path));
  // exists() follows a link and is false when the target is absent, so isSymLink() tells a broken
  // link from no file.
  if (!file.exists() && !file.isSymLink()) {
    setState({});
    return true;
  }
  const std::optional<QByteArray> bytes = readRegularFile(path, kMaxFileBytes);
  if (!bytes) {
    qCWarning(lcPlatform, "Refused %s: not a readable regular file of at most 16 MB; the last good state stays",
              path.c_str());
    return false;
  }
  try {
    // Parsing finishes before setState() begins, so a malformed file throws while the old state is
    // still untouched.
    setState(parseDesktopState(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size()))));
    return true;
  } catch (const JsonError& e) {
    qCWarning(lcPlatform, "Refused desktop.json: %s; the last good state stays", e.what());
    return false;
  }
}

void StandInDesktop::watchFolder(const std::string& folder) {
  QDir().mkpath(QString::fromStdString(folder));
  // A second call drops the earlier watcher, and with it the earlier folder's watch and
  // connections.
  watcher_ = std::make_unique<QFileSystemWatcher>();
  // The folder is watched as well as the file because a file that does not exist yet cannot be;
  // its appearance shows as a change of the folder.
  watcher_->addPath(QString::fromStdString(folder));
  const QString file = QString::fromStdString(folder + "/desktop.json");
  auto reload = [this, file] {
    // A file replaced by a rename is a new file: watch it again.
    if (QFileInfo::exists(file) && !watcher_->files().contains(file)) watcher_->addPath(file);
    loadFile(file.toStdString());
  };
  // With the watcher as context object too, the connections and their captured `this` end when the
  // watcher is destroyed.
  QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(), reload);
  QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, watcher_.get(), reload);
  // Reads the file already there and starts watching it, without waiting for a first change.
  reload();
}

void StandInDesktop::setPointerSource(std::function<QPointF()> pointer) {
  std::lock_guard lock(shared_->mutex);
  shared_->pointerSource = std::move(pointer);
}

void StandInDesktop::postEvent(const InputEvent& event) {
  using Type = InputEvent::Type;
  std::vector<std::shared_ptr<Listener<InputEvent>>> receivers;
  std::optional<DesktopState> switcher;
  {
    std::lock_guard lock(shared_->mutex);
    DesktopState& s = shared_->state;
    const double now = shared_->clock.mediaTime();
    s.modifierFlags = event.modifierFlags;
    switch (event.type) {
      case Type::keyDown:
        shared_->lastKeyDown = now;
        ++s.keyDownCount;
        break;
      case Type::leftMouseDown:
        s.leftButton = true;
        break;
      case Type::leftMouseUp:
        s.leftButton = false;
        break;
      case Type::mouseMoved:
        s.pointer = event.location;
        shared_->lastMouseMoved = now;
        break;
      default:
        break;
    }
    const bool keyEvent = event.type == Type::keyDown || event.type == Type::keyUp;
    // Taps need trust, and secure input withholds key-down and key-up from them; a mouse move
    // still arrives.
    if (s.trusted && !(keyEvent && s.secureInput)) receivers = shared_->taps;
    if (event.type == Type::leftMouseDown || event.type == Type::rightMouseDown) {
      // Monitors receive left and right button presses whether or not the program is trusted.
      receivers.insert(receivers.end(), shared_->monitors.begin(), shared_->monitors.end());
    }
    switcher = switcherStep(s, event, secondsSince(now, shared_->lastKeyDown));
  }
  // setState() locks the mutex itself, so it is called after the block above has released it. What
  // it posts goes out ahead of the event.
  if (switcher) setState(std::move(*switcher));
  for (const auto& listener : receivers) post(listener, event);
}

void StandInDesktop::postNotification(const AXElement& element, const std::string& notification) {
  std::vector<AXPosting> postings;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->collect(element, notification, postings);
  }
  for (const auto& [listener, args] : postings) post(listener, args.first, args.second);
}

Subscription StandInDesktop::onStateChange(std::function<void()> changed) {
  return shared_->subscribe(shared_->stateChange, std::move(changed));
}

void StandInDesktop::setMissing(std::optional<std::string> missing) {
  std::lock_guard lock(shared_->mutex);
  shared_->missing = std::move(missing);
}

void StandInDesktop::postDistributedNotification(const DistributedNotification& notification) {
  Listeners<DistributedNotification> listeners;
  {
    std::lock_guard lock(shared_->mutex);
    // Copying the list lets others subscribe or leave while the loop below posts.
    listeners = shared_->distributed;
  }
  for (const auto& listener : listeners) post(listener, notification);
}

// ---- what the code under test asked

std::size_t StandInDesktop::readCount(std::string_view attribute) const {
  std::lock_guard lock(shared_->mutex);
  auto it = shared_->reads.find(attribute);
  // An attribute never read counts as 0, and asking about it adds no entry.
  return it == shared_->reads.end() ? 0 : it->second;
}

std::size_t StandInDesktop::readCount() const {
  std::lock_guard lock(shared_->mutex);
  std::size_t total = 0;
  for (const auto& [name, n] : shared_->reads) total += n;
  return total;
}

std::size_t StandInDesktop::positionQueries() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->positionQueries;
}

std::size_t StandInDesktop::windowQueries() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->windowQueries;
}

// Clears the read and query counts; attribute writes, trust prompts, consent requests and opened
// addresses are left as they are.
void StandInDesktop::resetReadCounts() {
  std::lock_guard lock(shared_->mutex);
  shared_->reads.clear();
  shared_->positionQueries = 0;
  shared_->windowQueries = 0;
}

std::vector<StandInDesktop::AXWrite> StandInDesktop::attributeWrites() const {
  std::lock_guard lock(shared_->mutex);
  // Returns a copy, so a list taken by a test does not grow with later writes.
  return shared_->writes;
}

std::size_t StandInDesktop::trustPrompts() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->trustPrompts;
}

std::vector<std::string> StandInDesktop::consentRequests() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->consentRequests;
}

std::vector<std::string> StandInDesktop::openedURLs() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->openedURLs;
}

}  // namespace kd::platform
