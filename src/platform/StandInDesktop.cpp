#include "platform/StandInDesktop.h"

#include "json/JsonError.h"
#include "platform/ReadRegularFile.h"
#include "platform/Sysctl.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <unordered_map>

namespace kd::platform {
namespace {

Q_LOGGING_CATEGORY(lcPlatform, "kaleidrop.platform")

// The platform's messaging timeout for an element nobody set one on.
constexpr double kDefaultMessagingTimeout = 6;
constexpr qint64 kMaxFileBytes = qint64{16} * 1024 * 1024;

// Callbacks registered from some thread, called there through a context object that
// lives in that thread. Deleting the context drops the calls still queued for it.
template <class... Args>
struct Listener {
  QObject* context;
  std::function<void(Args...)> callback;
};

template <class... Args>
using Listeners = std::vector<std::shared_ptr<Listener<Args...>>>;

template <class... Args>
void post(const std::shared_ptr<Listener<Args...>>& listener, Args... args) {
  QMetaObject::invokeMethod(
      listener->context, [listener, args...] { listener->callback(args...); }, Qt::QueuedConnection);
}

void deleteContext(QObject* context) {
  if (context->thread() == QThread::currentThread()) {
    delete context;
  } else {
    context->deleteLater();
  }
}

// One element of a tree, flattened.
struct FlatNode {
  const AXNode* node;
  std::uint32_t id;
  int parent;  // index in the tree; −1 for the application element
  std::vector<std::uint32_t> path;
  std::vector<std::uint32_t> children;  // ids
};

struct Tree {
  std::vector<FlatNode> nodes;
  std::unordered_map<std::uint32_t, std::size_t> byId;
  std::map<std::vector<std::uint32_t>, std::size_t> byPath;
};

struct Registration {
  AXElement element;
  std::string notification;
};

struct ObserverShared {
  std::int32_t pid;
  std::vector<Registration> registrations;
  std::shared_ptr<Listener<AXElement, std::string>> listener;
};

double secondsSince(double now, double then) {
  return std::isfinite(then) ? std::max(0.0, now - then) : std::numeric_limits<double>::infinity();
}

constexpr std::string_view kSwitcherSubrole = "AXProcessSwitcherList";

bool isSwitcherList(const AXNode& node) {
  const AXValue* subrole = node.find("AXSubrole");
  return subrole && std::holds_alternative<std::string>(*subrole) &&
         std::get<std::string>(*subrole) == kSwitcherSubrole;
}

// The desktop after `event` when it opens, steps or closes the scripted app switcher.
// `sinceKeyDown` keeps the input state's last key-down across the change.
std::optional<DesktopState> switcherStep(const DesktopState& state, const InputEvent& event, double sinceKeyDown) {
  if (!state.switcher) return std::nullopt;
  const auto dock = std::find_if(state.applications.begin(), state.applications.end(), [](const DesktopApplication& a) {
    return a.application.bundleIdentifier == kDockBundleIdentifier && a.element;
  });
  if (dock == state.applications.end()) return std::nullopt;
  const auto& lists = dock->element->children;
  const auto shown = std::find_if(lists.begin(), lists.end(), isSwitcherList);
  const bool command = (event.modifierFlags & kCommandModifier) != 0;
  const bool tab = event.type == InputEvent::Type::keyDown && event.keyCode == 48 && command;
  const bool close =
      shown != lists.end() && (!command || (event.type == InputEvent::Type::keyDown && event.keyCode == 53));
  if (!tab && !close) return std::nullopt;

  DesktopState next = state;
  next.secondsSinceKeyDown = sinceKeyDown;
  const std::size_t dockIndex = static_cast<std::size_t>(dock - state.applications.begin());
  auto& children = next.applications[dockIndex].element->children;
  const StandInSwitcher& switcher = *state.switcher;
  if (close) {
    std::erase_if(children, isSwitcherList);
    if (switcher.window) std::erase_if(next.windows, [&](const WindowInfo& w) { return w.number == *switcher.window; });
    return next;
  }
  const std::size_t n = switcher.buttons.size();
  if (shown != lists.end()) {
    AXNode& list = children[static_cast<std::size_t>(shown - lists.begin())];
    if (n == 0) return next;
    const std::size_t at =
        list.selectedChildren && !list.selectedChildren->empty() ? list.selectedChildren->front() : 0;
    const bool back = (event.modifierFlags & 0x20000) != 0;  // Shift
    list.selectedChildren = std::vector<std::size_t>{(at + (back ? n - 1 : 1)) % n};
    return next;
  }
  AXNode list;
  list.set("AXRole", std::string("AXList"));
  list.set("AXSubrole", std::string(kSwitcherSubrole));
  list.set("AXFrame", switcher.frame);
  list.children = switcher.buttons;
  if (n > 0) list.selectedChildren = std::vector<std::size_t>{n > 1 ? 1u : 0u};
  children.push_back(std::move(list));
  if (switcher.window) {
    next.windows.insert(next.windows.begin(), WindowInfo{.number = *switcher.window,
                                                         .ownerPid = dock->application.pid,
                                                         .layer = state.dockLevel,
                                                         .bounds = switcher.frame});
  }
  return next;
}

}  // namespace

struct StandInDesktop::Impl {
  Impl(const Clock& c, std::function<std::optional<std::string>()> version)
      : clock(c), productVersion(std::move(version)) {}

  const Clock& clock;
  std::function<std::optional<std::string>()> productVersion;
  mutable std::once_flag versionRead;
  mutable int major = 0;

  mutable std::mutex mutex;
  DesktopState state;
  std::unordered_map<std::int32_t, Tree> trees;
  // Element ids by place in the tree, per pid, kept across changes of the state.
  std::unordered_map<std::int32_t, std::map<std::vector<std::uint32_t>, std::uint32_t>> ids;
  std::uint32_t nextId = 1;
  std::map<std::pair<std::int32_t, std::uint32_t>, double> timeouts;
  std::map<std::string, std::size_t, std::less<>> reads;
  std::size_t positionQueries = 0;
  mutable std::size_t windowQueries = 0;
  double lastKeyDown = -std::numeric_limits<double>::infinity();
  double lastMouseMoved = -std::numeric_limits<double>::infinity();
  std::function<QPointF()> pointerSource;
  std::vector<std::string> openedURLs;
  std::vector<std::string> consentRequests;
  std::vector<AXWrite> writes;
  std::size_t trustPrompts = 0;
  // While a real dock is shown: the stand-in state that comes back without one.
  std::optional<DesktopState> standIn;
  std::optional<std::string> missing;

  std::vector<std::weak_ptr<ObserverShared>> observers;
  Listeners<std::int32_t> activation;
  Listeners<> listChange, motionChange, stateChange;
  Listeners<InputEvent> taps, monitors;
  Listeners<DistributedNotification> distributed;

  // ---- subscriptions

  template <class... Args>
  Subscription subscribe(Listeners<Args...>& list, std::function<void(Args...)> callback) {
    auto listener = std::make_shared<Listener<Args...>>(Listener<Args...>{new QObject, std::move(callback)});
    {
      std::lock_guard lock(mutex);
      list.push_back(listener);
    }
    return Subscription([this, &list, listener] {
      {
        std::lock_guard lock(mutex);
        std::erase(list, listener);
      }
      deleteContext(listener->context);
    });
  }

  // ---- trees

  const DesktopApplication* application(std::int32_t pid) const {
    for (const DesktopApplication& a : state.applications) {
      if (a.application.pid == pid && !a.application.terminated) return &a;
    }
    return nullptr;
  }

  void flatten(Tree& tree, std::map<std::vector<std::uint32_t>, std::uint32_t>& pathIds, const AXNode& node, int parent,
               const std::vector<std::uint32_t>& path) {
    std::uint32_t id = 0;
    if (!path.empty()) {
      auto [it, added] = pathIds.try_emplace(path, nextId);
      if (added) ++nextId;
      id = it->second;
    }
    const std::size_t index = tree.nodes.size();
    tree.nodes.push_back({&node, id, parent, path, {}});
    tree.byId[id] = index;
    tree.byPath[path] = index;
    for (std::uint32_t i = 0; i < node.children.size(); ++i) {
      std::vector<std::uint32_t> childPath = path;
      childPath.push_back(i);
      const std::size_t child = tree.nodes.size();
      flatten(tree, pathIds, node.children[i], static_cast<int>(index), childPath);
      tree.nodes[index].children.push_back(tree.nodes[child].id);
    }
  }

  // Adds each node's linked elements after its own children; a place the tree lacks
  // adds nothing.
  static void link(Tree& tree) {
    for (FlatNode& n : tree.nodes) {
      for (const auto& path : n.node->links) {
        if (auto it = tree.byPath.find(path); it != tree.byPath.end()) n.children.push_back(tree.nodes[it->second].id);
      }
    }
  }

  void rebuildTrees() {
    trees.clear();
    std::unordered_map<std::int32_t, std::map<std::vector<std::uint32_t>, std::uint32_t>> kept;
    for (const DesktopApplication& a : state.applications) {
      if (a.application.terminated || !a.element) continue;
      auto& pathIds = kept[a.application.pid];
      if (auto old = ids.find(a.application.pid); old != ids.end()) pathIds = std::move(old->second);
      Tree& tree = trees[a.application.pid];
      flatten(tree, pathIds, *a.element, -1, {});
      link(tree);
    }
    ids = std::move(kept);
  }

  // The element's node, or the code a request to it fails with.
  const FlatNode* lookUp(const AXElement& element, AXError& error) const {
    if (!state.trusted) {
      error = AXError::apiDisabled;
      return nullptr;
    }
    if (!application(element.pid)) {
      error = AXError::invalidElement;
      return nullptr;
    }
    auto tree = trees.find(element.pid);
    if (tree == trees.end()) {
      error = AXError::cannotComplete;
      return nullptr;
    }
    auto index = tree->second.byId.find(element.id);
    if (index == tree->second.byId.end()) {
      error = AXError::invalidElement;
      return nullptr;
    }
    const FlatNode& node = tree->second.nodes[index->second];
    if (node.node->failure != AXError::success) {
      error = node.node->failure;
      return nullptr;
    }
    error = AXError::success;
    return &node;
  }

  // Fills `into` with the elements of `ids`, reusing its list.
  static void assignElements(std::int32_t pid, std::span<const std::uint32_t> ids, AXRead& into) {
    auto* list = std::get_if<std::vector<AXElement>>(&into.value);
    if (!list) list = &into.value.emplace<std::vector<AXElement>>();
    list->clear();
    for (std::uint32_t id : ids) list->push_back({pid, id});
    into.error = AXError::success;
  }

  // Reads `name` of `n` into `into`; a value of the same type as the one `into` holds
  // is assigned in place.
  void attribute(std::int32_t pid, const FlatNode& n, std::string_view name, AXRead& into) const {
    if (name == "AXChildren") return assignElements(pid, n.children, into);
    if (name == "AXSelectedChildren") {
      if (!n.node->selectedChildren) {
        into.error = AXError::attributeUnsupported;
        return;
      }
      auto* list = std::get_if<std::vector<AXElement>>(&into.value);
      if (!list) list = &into.value.emplace<std::vector<AXElement>>();
      list->clear();
      for (std::size_t i : *n.node->selectedChildren) list->push_back({pid, n.children[i]});
      into.error = AXError::success;
      return;
    }
    if (name == "AXParent") {
      if (n.parent < 0) {
        into.error = AXError::noValue;
        return;
      }
      into.error = AXError::success;
      into.value = AXElement{pid, trees.at(pid).nodes[static_cast<std::size_t>(n.parent)].id};
      return;
    }
    for (const AXReference& reference : n.node->references) {
      if (reference.name == name) return resolve(pid, reference, into);
    }
    const AXValue* value = n.node->find(name);
    if (!value) {
      into.error = AXError::attributeUnsupported;
    } else if (std::holds_alternative<std::monostate>(*value)) {
      into.error = AXError::noValue;
    } else {
      into.error = AXError::success;
      into.value = *value;
    }
  }

  // The elements at a reference's places; a place the tree does not have is no element
  // (one: no value; in a list: left out).
  void resolve(std::int32_t pid, const AXReference& reference, AXRead& into) const {
    const Tree& tree = trees.at(pid);
    std::vector<AXElement> found;
    for (const auto& path : reference.places) {
      if (auto it = tree.byPath.find(path); it != tree.byPath.end()) found.push_back({pid, tree.nodes[it->second].id});
    }
    if (reference.list) {
      into.error = AXError::success;
      into.value = std::move(found);
    } else if (found.empty()) {
      into.error = AXError::noValue;
    } else {
      into.error = AXError::success;
      into.value = found.front();
    }
  }

  // The element's own time-out, else its application's (set on the application element,
  // it holds for every element of that application), else the default.
  double timeout(const AXElement& element) const {
    if (auto it = timeouts.find({element.pid, element.id}); it != timeouts.end()) return it->second;
    if (auto it = timeouts.find({element.pid, 0}); it != timeouts.end()) return it->second;
    return kDefaultMessagingTimeout;
  }

  void count(std::string_view attribute) {
    auto it = reads.find(attribute);
    if (it == reads.end()) it = reads.emplace(std::string(attribute), 0).first;
    ++it->second;
  }

  // A request that takes `latency` to answer: waits, outside the lock, for the answer
  // or for the timeout, whichever comes first. False when the timeout came first.
  static bool answered(double latency, double timeout) {
    if (latency <= 0) return true;
    const double wait = std::min(latency, timeout);
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    return latency <= timeout;
  }

  const FlatNode* hit(const Tree& tree, const FlatNode& n, QPointF point) const {
    for (std::uint32_t child : n.children) {
      if (const FlatNode* found = hit(tree, tree.nodes[tree.byId.at(child)], point)) return found;
    }
    const AXValue* frame = n.node->find("AXFrame");
    if (frame && std::holds_alternative<QRectF>(*frame) && std::get<QRectF>(*frame).contains(point)) return &n;
    return nullptr;
  }

  // ---- notifications

  bool isWithin(const AXElement& element, const AXElement& ancestor) const {
    if (element.pid != ancestor.pid) return false;
    const Tree& tree = trees.at(element.pid);
    auto index = tree.byId.find(element.id);
    if (index == tree.byId.end()) return false;
    for (int i = static_cast<int>(index->second); i >= 0; i = tree.nodes[static_cast<std::size_t>(i)].parent) {
      if (tree.nodes[static_cast<std::size_t>(i)].id == ancestor.id) return true;
    }
    return false;
  }

  using Posting = std::pair<std::shared_ptr<Listener<AXElement, std::string>>, std::pair<AXElement, std::string>>;

  // The deliveries of `notification` about `element`; under the lock.
  void collect(const AXElement& element, const std::string& notification, std::vector<Posting>& out) {
    if (!state.trusted || !trees.contains(element.pid)) return;
    std::erase_if(observers, [](const auto& o) { return o.expired(); });
    for (const auto& weak : observers) {
      auto observer = weak.lock();
      if (!observer || observer->pid != element.pid) continue;
      for (const Registration& r : observer->registrations) {
        if (r.notification == notification && isWithin(element, r.element)) {
          out.push_back({observer->listener, {element, notification}});
          break;
        }
      }
    }
  }

  // What changed in the trees of applications that kept their pid.
  void collectTreeChanges(const std::unordered_map<std::int32_t, Tree>& before, std::vector<Posting>& out) {
    for (const auto& [pid, tree] : trees) {
      auto old = before.find(pid);
      if (old == before.end()) continue;
      for (const FlatNode& n : tree.nodes) {
        auto was = old->second.byPath.find(n.path);
        if (was == old->second.byPath.end()) {
          collect({pid, n.id}, "AXCreated", out);
        } else if (old->second.nodes[was->second].node->selectedChildren != n.node->selectedChildren) {
          collect({pid, n.id}, "AXSelectedChildrenChanged", out);
        }
      }
    }
  }

  static std::vector<RunningApplication> runningApplications(const DesktopState& s) {
    std::vector<RunningApplication> result;
    result.reserve(s.applications.size());
    for (const DesktopApplication& a : s.applications) result.push_back(a.application);
    return result;
  }

  class Observer;
};

class StandInDesktop::Impl::Observer final : public AXObserver {
 public:
  Observer(Impl& impl, std::shared_ptr<ObserverShared> shared) : impl_(impl), shared_(std::move(shared)) {}
  ~Observer() override {
    {
      std::lock_guard lock(impl_.mutex);
      shared_->registrations.clear();
    }
    deleteContext(shared_->listener->context);
  }

  AXError add(const AXElement& element, const std::string& notification) override {
    std::lock_guard lock(impl_.mutex);
    if (element.pid != shared_->pid) return AXError::illegalArgument;
    AXError error = AXError::success;
    if (!impl_.lookUp(element, error)) return error;
    shared_->registrations.push_back({element, notification});
    return AXError::success;
  }

 private:
  Impl& impl_;
  std::shared_ptr<ObserverShared> shared_;
};

StandInDesktop::StandInDesktop(const Clock& clock, std::function<std::optional<std::string>()> productVersion)
    : impl_(std::make_unique<Impl>(clock, std::move(productVersion))) {}

StandInDesktop::~StandInDesktop() = default;

std::optional<std::string> StandInDesktop::standInProductVersion() { return sysctlValue("kern.osproductversion"); }

// ---- driving it

void StandInDesktop::setState(DesktopState state) {
  std::vector<Impl::Posting> notifications;
  std::vector<std::shared_ptr<Listener<>>> changed;
  std::vector<std::pair<std::shared_ptr<Listener<std::int32_t>>, std::int32_t>> activated;
  {
    std::lock_guard lock(impl_->mutex);
    if (state == impl_->state) return;
    DesktopState before = std::exchange(impl_->state, std::move(state));
    const DesktopState& after = impl_->state;
    std::unordered_map<std::int32_t, Tree> treesBefore = std::move(impl_->trees);
    impl_->rebuildTrees();
    impl_->collectTreeChanges(treesBefore, notifications);

    const double now = impl_->clock.mediaTime();
    impl_->lastKeyDown = now - after.secondsSinceKeyDown;
    impl_->lastMouseMoved = now - after.secondsSinceMouseMoved;

    if (Impl::runningApplications(before) != Impl::runningApplications(after)) {
      changed.insert(changed.end(), impl_->listChange.begin(), impl_->listChange.end());
    }
    if (after.frontmost && after.frontmost != before.frontmost) {
      for (const auto& l : impl_->activation) activated.push_back({l, *after.frontmost});
    }
    if (before.reduceMotion != after.reduceMotion || before.lowPowerMode != after.lowPowerMode) {
      changed.insert(changed.end(), impl_->motionChange.begin(), impl_->motionChange.end());
    }
    changed.insert(changed.end(), impl_->stateChange.begin(), impl_->stateChange.end());
  }
  for (const auto& [listener, args] : notifications) post(listener, args.first, args.second);
  for (const auto& [listener, pid] : activated) post(listener, pid);
  for (const auto& listener : changed) post(listener);
}

DesktopState StandInDesktop::state() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state;
}

bool StandInDesktop::loadFile(const std::string& path) {
  // Only no file at all is an empty desktop: a link that loops or leads nowhere is a
  // file that cannot be read.
  const QFileInfo file(QString::fromStdString(path));
  if (!file.exists() && !file.isSymLink()) {
    {
      std::lock_guard lock(impl_->mutex);
      if (impl_->standIn) {
        impl_->standIn = DesktopState{};
        return true;
      }
    }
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
    DesktopState read =
        parseDesktopState(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    {
      std::lock_guard lock(impl_->mutex);
      if (impl_->standIn) {
        impl_->standIn = std::move(read);
        return true;
      }
    }
    setState(std::move(read));
    return true;
  } catch (const JsonError& e) {
    qCWarning(lcPlatform, "Refused desktop.json: %s; the last good state stays", e.what());
    return false;
  }
}

void StandInDesktop::showRealDock(std::optional<DesktopState> real) {
  std::optional<DesktopState> back;
  {
    std::lock_guard lock(impl_->mutex);
    if (real && !impl_->standIn) impl_->standIn = impl_->state;
    if (!real) back = std::exchange(impl_->standIn, std::nullopt);
  }
  if (real) {
    setState(std::move(*real));
  } else if (back) {
    setState(std::move(*back));
  }
}

bool StandInDesktop::followsRealDock() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->standIn.has_value();
}

void StandInDesktop::watchFolder(const std::string& folder) {
  QDir().mkpath(QString::fromStdString(folder));
  watcher_ = std::make_unique<QFileSystemWatcher>();
  watcher_->addPath(QString::fromStdString(folder));
  const QString file = QString::fromStdString(folder + "/desktop.json");
  auto reload = [this, file] {
    // A file replaced by a rename is a new file: watch it again.
    if (QFileInfo::exists(file) && !watcher_->files().contains(file)) watcher_->addPath(file);
    loadFile(file.toStdString());
  };
  QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(), reload);
  QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, watcher_.get(), reload);
  reload();
}

void StandInDesktop::setPointerSource(std::function<QPointF()> pointer) {
  std::lock_guard lock(impl_->mutex);
  impl_->pointerSource = std::move(pointer);
}

void StandInDesktop::postEvent(const InputEvent& event) {
  using Type = InputEvent::Type;
  std::vector<std::shared_ptr<Listener<InputEvent>>> receivers;
  std::optional<DesktopState> switcher;
  {
    std::lock_guard lock(impl_->mutex);
    DesktopState& s = impl_->state;
    const double now = impl_->clock.mediaTime();
    s.modifierFlags = event.modifierFlags;
    switch (event.type) {
      case Type::keyDown:
        impl_->lastKeyDown = now;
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
        impl_->lastMouseMoved = now;
        break;
      default:
        break;
    }
    const bool keyEvent = event.type == Type::keyDown || event.type == Type::keyUp;
    if (s.trusted && !(keyEvent && s.secureInput)) receivers = impl_->taps;
    if (event.type == Type::leftMouseDown || event.type == Type::rightMouseDown) {
      receivers.insert(receivers.end(), impl_->monitors.begin(), impl_->monitors.end());
    }
    switcher = switcherStep(s, event, secondsSince(now, impl_->lastKeyDown));
  }
  if (switcher) setState(std::move(*switcher));
  for (const auto& listener : receivers) post(listener, event);
}

void StandInDesktop::postNotification(const AXElement& element, const std::string& notification) {
  std::vector<Impl::Posting> postings;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->collect(element, notification, postings);
  }
  for (const auto& [listener, args] : postings) post(listener, args.first, args.second);
}

Subscription StandInDesktop::onStateChange(std::function<void()> changed) {
  return impl_->subscribe(impl_->stateChange, std::move(changed));
}

std::size_t StandInDesktop::readCount(std::string_view attribute) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->reads.find(attribute);
  return it == impl_->reads.end() ? 0 : it->second;
}

std::size_t StandInDesktop::readCount() const {
  std::lock_guard lock(impl_->mutex);
  std::size_t total = 0;
  for (const auto& [name, n] : impl_->reads) total += n;
  return total;
}

std::size_t StandInDesktop::positionQueries() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->positionQueries;
}

std::size_t StandInDesktop::windowQueries() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->windowQueries;
}

void StandInDesktop::resetReadCounts() {
  std::lock_guard lock(impl_->mutex);
  impl_->reads.clear();
  impl_->positionQueries = 0;
  impl_->windowQueries = 0;
}

// ---- Accessibility

AXElement StandInDesktop::applicationElement(std::int32_t pid) { return {pid, 0}; }

void StandInDesktop::setMessagingTimeout(const AXElement& element, double seconds) {
  std::lock_guard lock(impl_->mutex);
  impl_->timeouts[{element.pid, element.id}] = seconds;
}

AXRead StandInDesktop::copyAttribute(const AXElement& element, std::string_view attribute) {
  AXRead read;
  readAttribute(element, attribute, read);
  return read;
}

void StandInDesktop::readAttribute(const AXElement& element, std::string_view attribute, AXRead& into) {
  double latency = 0, timeout = 0;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->count(attribute);
    const FlatNode* node = impl_->lookUp(element, into.error);
    if (!node) return;
    impl_->attribute(element.pid, *node, attribute, into);
    latency = node->node->latency;
    timeout = impl_->timeout(element);
  }
  if (!Impl::answered(latency, timeout)) into = {AXError::cannotComplete, {}};
}

AXMultiRead StandInDesktop::copyAttributes(const AXElement& element, std::span<const std::string_view> attributes) {
  AXMultiRead result;
  double latency = 0, timeout = 0;
  {
    std::lock_guard lock(impl_->mutex);
    for (std::string_view attribute : attributes) impl_->count(attribute);
    const FlatNode* node = impl_->lookUp(element, result.error);
    if (!node) return result;
    if (!node->node->combinedReads) return {AXError::failure, {}};
    for (std::string_view attribute : attributes)
      impl_->attribute(element.pid, *node, attribute, result.values.emplace_back());
    latency = node->node->latency;
    timeout = impl_->timeout(element);
  }
  if (!Impl::answered(latency, timeout)) return {AXError::cannotComplete, {}};
  return result;
}

AXError StandInDesktop::attributeValueCount(const AXElement& element, std::string_view attribute, std::size_t& count) {
  const AXRead read = copyAttribute(element, attribute);
  if (!read.ok()) return read.error;
  const auto* list = std::get_if<std::vector<AXElement>>(&read.value);
  if (!list) return AXError::illegalArgument;
  count = list->size();
  return AXError::success;
}

AXRead StandInDesktop::copyAttributeValues(const AXElement& element, std::string_view attribute, std::size_t index,
                                           std::size_t maxCount) {
  AXRead read = copyAttribute(element, attribute);
  if (!read.ok()) return read;
  auto* list = std::get_if<std::vector<AXElement>>(&read.value);
  if (!list) return {AXError::illegalArgument, {}};
  const std::size_t from = std::min(index, list->size());
  const std::size_t to = from + std::min(maxCount, list->size() - from);
  return {AXError::success, std::vector<AXElement>(list->begin() + static_cast<std::ptrdiff_t>(from),
                                                   list->begin() + static_cast<std::ptrdiff_t>(to))};
}

AXRead StandInDesktop::elementAtPosition(const AXElement& application, QPointF point) {
  AXRead read;
  double latency = 0, timeout = 0;
  {
    std::lock_guard lock(impl_->mutex);
    ++impl_->positionQueries;
    const FlatNode* node = impl_->lookUp(application, read.error);
    if (!node) return read;
    const FlatNode* found = impl_->hit(impl_->trees.at(application.pid), *node, point);
    read = found ? AXRead{AXError::success, AXElement{application.pid, found->id}} : AXRead{AXError::noValue, {}};
    latency = node->node->latency;
    timeout = impl_->timeout(application);
  }
  if (!Impl::answered(latency, timeout)) return {AXError::cannotComplete, {}};
  return read;
}

AXError StandInDesktop::setAttribute(const AXElement& element, std::string_view attribute, const AXValue& value) {
  AXError error = AXError::failure;
  double latency = 0, timeout = 0;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->writes.push_back({element, std::string(attribute), value});
    const FlatNode* node = impl_->lookUp(element, error);
    if (!node) return error;
    const bool settable =
        element.id == 0 && attribute == "AXManualAccessibility" && std::holds_alternative<bool>(value);
    if (!settable) return AXError::attributeUnsupported;
    latency = node->node->latency;
    timeout = impl_->timeout(element);
  }
  return Impl::answered(latency, timeout) ? AXError::success : AXError::cannotComplete;
}

std::vector<StandInDesktop::AXWrite> StandInDesktop::attributeWrites() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->writes;
}

std::unique_ptr<AXObserver> StandInDesktop::createObserver(std::int32_t pid, AXNotificationHandler handler) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->application(pid)) return nullptr;
  auto shared = std::make_shared<ObserverShared>();
  shared->pid = pid;
  shared->listener = std::make_shared<Listener<AXElement, std::string>>(
      Listener<AXElement, std::string>{new QObject, std::move(handler)});
  impl_->observers.push_back(shared);
  return std::make_unique<Impl::Observer>(*impl_, std::move(shared));
}

// ---- RunningApplications

std::vector<RunningApplication> StandInDesktop::applications() const {
  std::lock_guard lock(impl_->mutex);
  return Impl::runningApplications(impl_->state);
}

std::optional<std::int32_t> StandInDesktop::firstPid(std::string_view bundleIdentifier) const {
  std::lock_guard lock(impl_->mutex);
  for (const DesktopApplication& a : impl_->state.applications) {
    if (a.application.bundleIdentifier == bundleIdentifier) return a.application.pid;
  }
  return std::nullopt;
}

std::optional<RunningApplication> StandInDesktop::frontmost() const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->state.frontmost) return std::nullopt;
  const DesktopApplication* a = impl_->application(*impl_->state.frontmost);
  if (!a) return std::nullopt;
  return a->application;
}

Subscription StandInDesktop::onActivation(std::function<void(std::int32_t pid)> activated) {
  return impl_->subscribe(impl_->activation, std::move(activated));
}

Subscription StandInDesktop::onListChange(std::function<void()> changed) {
  return impl_->subscribe(impl_->listChange, std::move(changed));
}

// ---- InputState

std::uint64_t StandInDesktop::modifierFlags() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state.modifierFlags;
}

std::uint32_t StandInDesktop::keyDownCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state.keyDownCount;
}

bool StandInDesktop::leftButtonDown() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state.leftButton;
}

QPointF StandInDesktop::pointer() const {
  std::function<QPointF()> source;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->pointerSource) return impl_->state.pointer;
    source = impl_->pointerSource;
  }
  return source();
}

double StandInDesktop::secondsSinceLastKeyDown() const {
  std::lock_guard lock(impl_->mutex);
  return secondsSince(impl_->clock.mediaTime(), impl_->lastKeyDown);
}

double StandInDesktop::secondsSinceLastMouseMoved() const {
  std::lock_guard lock(impl_->mutex);
  return secondsSince(impl_->clock.mediaTime(), impl_->lastMouseMoved);
}

bool StandInDesktop::secureInputEnabled() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state.secureInput;
}

Subscription StandInDesktop::tapEvents(std::function<void(const InputEvent&)> handler) {
  if (!isTrusted()) return {};
  return impl_->subscribe(impl_->taps, std::function<void(InputEvent)>(std::move(handler)));
}

Subscription StandInDesktop::monitorMouseDowns(std::function<void(const InputEvent&)> handler) {
  return impl_->subscribe(impl_->monitors, std::function<void(InputEvent)>(std::move(handler)));
}

// ---- WindowList

std::vector<WindowInfo> StandInDesktop::onScreenWindows() const {
  std::lock_guard lock(impl_->mutex);
  ++impl_->windowQueries;
  std::vector<WindowInfo> result;
  for (const WindowInfo& w : impl_->state.windows) {
    if (w.onScreen) result.push_back(w);
  }
  return result;
}

std::optional<WindowInfo> StandInDesktop::window(std::uint32_t number) const {
  std::lock_guard lock(impl_->mutex);
  ++impl_->windowQueries;
  for (const WindowInfo& w : impl_->state.windows) {
    if (w.number == number) return w;
  }
  return std::nullopt;
}

int StandInDesktop::dockWindowLevel() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state.dockLevel;
}

// ---- AccessibilityTrust, MotionPreferences, SystemVersion

bool StandInDesktop::isTrusted() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state.trusted;
}

bool StandInDesktop::isTrustedAfterPrompt() {
  std::lock_guard lock(impl_->mutex);
  ++impl_->trustPrompts;
  return impl_->state.trusted;
}

std::optional<std::string> StandInDesktop::missing() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->missing;
}

void StandInDesktop::setMissing(std::optional<std::string> missing) {
  std::lock_guard lock(impl_->mutex);
  impl_->missing = std::move(missing);
}

std::size_t StandInDesktop::trustPrompts() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->trustPrompts;
}

bool StandInDesktop::reduceMotion() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state.reduceMotion;
}

bool StandInDesktop::lowPowerMode() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state.lowPowerMode;
}

Subscription StandInDesktop::onChange(std::function<void()> changed) {
  return impl_->subscribe(impl_->motionChange, std::move(changed));
}

int StandInDesktop::majorVersion() const {
  std::call_once(impl_->versionRead, [this] {
    const std::optional<std::string> text = impl_->productVersion();
    impl_->major = majorVersionOf(text ? std::optional<std::string_view>(*text) : std::nullopt);
  });
  return impl_->major;
}

// ---- Automation, Workspace

int StandInDesktop::permissionToAutomate(std::int32_t pid) const {
  std::lock_guard lock(impl_->mutex);
  const DesktopApplication* a = impl_->application(pid);
  if (!a) return kAutomationNoSuchProcess;
  const auto consent = impl_->state.automationConsent.find(a->application.bundleIdentifier);
  return consent != impl_->state.automationConsent.end() ? consent->second : a->automation;
}

int StandInDesktop::askPermissionToAutomate(std::int32_t pid) {
  {
    std::lock_guard lock(impl_->mutex);
    const DesktopApplication* a = impl_->application(pid);
    if (!a) return kAutomationNoSuchProcess;
    impl_->consentRequests.push_back(a->application.bundleIdentifier);
  }
  return permissionToAutomate(pid);
}

std::vector<std::string> StandInDesktop::consentRequests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->consentRequests;
}

void StandInDesktop::openURL(const std::string& url) {
  std::lock_guard lock(impl_->mutex);
  impl_->openedURLs.push_back(url);
}

std::vector<std::string> StandInDesktop::openedURLs() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->openedURLs;
}

// ---- DistributedNotifications

Subscription StandInDesktop::observeDistributed(std::string name,
                                                std::function<void(const DistributedNotification&)> received) {
  return impl_->subscribe(
      impl_->distributed,
      std::function<void(DistributedNotification)>(
          [name = std::move(name), received = std::move(received)](const DistributedNotification& notification) {
            if (notification.name == name) received(notification);
          }));
}

void StandInDesktop::postDistributedNotification(const DistributedNotification& notification) {
  Listeners<DistributedNotification> listeners;
  {
    std::lock_guard lock(impl_->mutex);
    listeners = impl_->distributed;
  }
  for (const auto& listener : listeners) post(listener, notification);
}

}  // namespace kd::platform
