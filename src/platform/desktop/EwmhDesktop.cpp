/*
 * Keeps a cache of the managed windows and derives the published lists from it. Events only mark
 * what is out of date; refresh() then reads the marked parts and publish() matches windows to
 * applications and swaps the results in under the mutex. The cache itself has no lock and belongs
 * to the thread that takes the events, while the getters see just the published copies. Desktop
 * entries arrive later from the pool and cause another publish() without a new read.
 */
#include "platform/desktop/EwmhDesktop.h"

#include "platform/KnownApplications.h"
#include "platform/RunOnPool.h"
#include "platform/desktop/XcbProperties.h"

#include <QRect>
#include <QSocketNotifier>
#include <QString>

#include <algorithm>
#include <map>
#include <set>

namespace kd::platform {
namespace {

// Titles and texts are read up to this many 32-bit units (1 KiB); a longer one is cut.
constexpr std::uint32_t kTextUnits = 256;

// Bytes of a title as UTF-8, a character cut at the end or invalid bytes replaced.
std::string validText(const std::string& bytes) { return QString::fromUtf8(bytes).toStdString(); }

}  // namespace

// What was last read of one managed window. The strings are empty and pid is 0 where the window
// does not set the property.
struct EwmhDesktop::Window {
  std::int32_t pid = 0;
  std::string gtkApplicationId, wmInstance, wmClass, title;
  QRect frame;
  bool hidden = false;
  // A dock or the desktop: no application's window.
  bool furniture = false;
  // The application it belongs to, once resolved; none without a class or a process.
  std::optional<std::optional<RunningApplication>> application;
};

// The connection, its atoms and the cache. It holds no lock, so it must not be touched from the
// public getters.
struct EwmhDesktop::X11 {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;
  xcb_atom_t clientList = XCB_ATOM_NONE, stackingProperty = XCB_ATOM_NONE, active = XCB_ATOM_NONE, pid = XCB_ATOM_NONE,
             gtkApplicationId = XCB_ATOM_NONE, utf8 = XCB_ATOM_NONE, netName = XCB_ATOM_NONE, state = XCB_ATOM_NONE,
             stateHidden = XCB_ATOM_NONE, windowType = XCB_ATOM_NONE, dockType = XCB_ATOM_NONE,
             desktopType = XCB_ATOM_NONE;
  std::unique_ptr<QSocketNotifier> notifier;

  // Holds exactly the windows of the last list read: refresh() drops the others and adds the new
  // ones, and publish() relies on that.
  std::map<xcb_window_t, Window> windows;
  std::vector<xcb_window_t> clients;   // in the order the window manager maps them
  std::vector<xcb_window_t> stacking;  // bottom to top
  xcb_window_t activeWindow = XCB_WINDOW_NONE;

  // What to read at the next refresh.
  bool listChanged = true, stackingChanged = true, activeChanged = true;
  // A set, so a burst of events about one window costs one read of it.
  std::set<xcb_window_t> changedWindows;

  // The window ids of a root property listing windows, at most kMaxWindows of them.
  std::vector<xcb_window_t> windowList(xcb_atom_t property) const {
    const auto ids = cardinals(connection, root, property, XCB_ATOM_WINDOW, kMaxWindows);
    return {ids.begin(), ids.end()};
  }

  // Reads the properties and frames of `ids` in one round trip.
  void read(const std::set<xcb_window_t>& ids) {
    // Requests are sent without waiting and each cookie stands for a reply to come. The first loop
    // sends them for all windows and the second collects them, so the wait does not grow by a
    // round trip for each window.
    struct Cookies {
      xcb_window_t id;
      xcb_get_property_cookie_t pid, wmClass, gtk, netName, name, state, type;
      xcb_get_geometry_cookie_t geometry;
      xcb_translate_coordinates_cookie_t origin;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(ids.size());
    xcb_connection_t* c = connection;
    for (const xcb_window_t id : ids) {
      // A window can be marked as changed and leave the list in the same burst. refresh() has then
      // already dropped it, and reading it would put it back into the cache.
      if (!windows.contains(id)) continue;
      cookies.push_back({id, xcb_get_property(c, 0, id, pid, XCB_ATOM_CARDINAL, 0, 1),
                         xcb_get_property(c, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kTextUnits),
                         xcb_get_property(c, 0, id, gtkApplicationId, utf8, 0, kTextUnits),
                         xcb_get_property(c, 0, id, netName, utf8, 0, kTextUnits),
                         xcb_get_property(c, 0, id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kTextUnits),
                         xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 32),
                         xcb_get_property(c, 0, id, windowType, XCB_ATOM_ATOM, 0, 16), xcb_get_geometry(c, id),
                         xcb_translate_coordinates(c, id, root, 0, 0)});
    }
    // A window may be destroyed between request and reply. The error is then discarded and the
    // reply is null, so its properties are taken as empty.
    const auto property = [c](xcb_get_property_cookie_t cookie) {
      return own(xcb_get_property_reply(c, cookie, nullptr));
    };
    for (const Cookies& each : cookies) {
      Window& window = windows[each.id];
      const auto pids = cardinals(property(each.pid).get());
      window.pid = pids.empty() ? 0 : static_cast<std::int32_t>(pids.front());
      // WM_CLASS holds the instance and the class, each ended by a zero byte.
      const std::string wmClass = textOf(property(each.wmClass).get());
      // For "chromium", zero, "Chromium", zero the split is at 8: the instance is the first 8
      // bytes and the class starts at 9, ending at the second zero through c_str(). Without a zero
      // the whole text is the instance and the class stays empty.
      const std::size_t split = wmClass.find('\0');
      window.wmInstance = wmClass.substr(0, split);
      window.wmClass = split == std::string::npos ? std::string() : std::string(wmClass.c_str() + split + 1);
      window.gtkApplicationId = textOf(property(each.gtk).get());
      const std::string netTitle = textOf(property(each.netName).get());
      const std::string title = textOf(property(each.name).get());
      // The UTF-8 title wins and WM_NAME fills in when it is empty.
      window.title = validText(netTitle.empty() ? title : netTitle);
      const auto states = cardinals(property(each.state).get());
      window.hidden = std::ranges::find(states, stateHidden) != states.end();
      const auto types = cardinals(property(each.type).get());
      window.furniture = std::ranges::any_of(types, [&](std::uint32_t t) { return t == dockType || t == desktopType; });
      const auto geometry = own(xcb_get_geometry_reply(c, each.geometry, nullptr));
      const auto origin = own(xcb_translate_coordinates_reply(c, each.origin, nullptr));
      // The position in the geometry is relative to the parent, often a decoration window, so the
      // origin is translated to the root. A client at (5, 25) inside a borderless parent at (100,
      // 200) gives (105, 225). If either reply is missing, the earlier frame stays.
      if (geometry && origin) window.frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
      // The class or the process may have changed, so publish() has to match the window to an
      // application again.
      window.application.reset();
    }
  }

  // Takes in what the window manager lists now.
  void refresh() {
    // The list comes first: it drops windows that have gone and marks new ones as changed, and the
    // read further down depends on both.
    if (listChanged) {
      const std::vector<xcb_window_t> listed = windowList(clientList);
      const std::set<xcb_window_t> present(listed.begin(), listed.end());
      std::erase_if(windows, [&](const auto& entry) { return !present.contains(entry.first); });
      const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      for (const xcb_window_t id : listed) {
        // A window already known keeps what was read of it. This also passes over an id that the
        // list names twice.
        if (windows.contains(id)) continue;
        // Asked before the read, so that no change between the two is missed.
        xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
        windows.emplace(id, Window{});
        changedWindows.insert(id);
      }
      clients = listed;
    }
    if (stackingChanged) stacking = windowList(stackingProperty);
    if (activeChanged) {
      // An absent property gives no id, and then no window counts as active.
      const auto ids = cardinals(connection, root, active, XCB_ATOM_WINDOW, 1);
      activeWindow = ids.empty() ? xcb_window_t{XCB_WINDOW_NONE} : ids.front();
    }
    read(changedWindows);
    // Events that came in while replies were awaited are still queued, so clearing the marks here
    // loses none of them: they set the marks again when taken.
    listChanged = stackingChanged = activeChanged = false;
    changedWindows.clear();
  }
};

std::unique_ptr<EwmhDesktop> EwmhDesktop::open(QThreadPool& readers, EwmhSources sources) {
  auto x11 = std::make_unique<X11>();
  x11->connection = connectDisplay(x11->root);
  if (!x11->connection) return nullptr;
  xcb_connection_t* c = x11->connection;
  x11->clientList = internAtom(c, "_NET_CLIENT_LIST");
  x11->stackingProperty = internAtom(c, "_NET_CLIENT_LIST_STACKING");
  x11->active = internAtom(c, "_NET_ACTIVE_WINDOW");
  x11->pid = internAtom(c, "_NET_WM_PID");
  x11->gtkApplicationId = internAtom(c, "_GTK_APPLICATION_ID");
  x11->utf8 = internAtom(c, "UTF8_STRING");
  x11->netName = internAtom(c, "_NET_WM_NAME");
  x11->state = internAtom(c, "_NET_WM_STATE");
  x11->stateHidden = internAtom(c, "_NET_WM_STATE_HIDDEN");
  x11->windowType = internAtom(c, "_NET_WM_WINDOW_TYPE");
  x11->dockType = internAtom(c, "_NET_WM_WINDOW_TYPE_DOCK");
  x11->desktopType = internAtom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
  // The constructor is private, which std::make_unique could not call.
  auto desktop = std::unique_ptr<EwmhDesktop>(new EwmhDesktop(std::move(x11), std::move(sources)));
  // Until the entries arrive, windows are matched by known application or by class alone, so the
  // lists can change once shortly after opening.
  runOnPool(readers, desktop.get(), desktop->sources_.entries, [d = desktop.get()](std::vector<LauncherApp> entries) {
    d->entries_ = std::move(entries);
    // Earlier matches were made without entries and would otherwise stay cached. Nothing on the
    // display has changed, so publishing again is enough.
    for (auto& [id, window] : d->x11_->windows) window.application.reset();
    d->publish();
  });
  return desktop;
}

EwmhDesktop::EwmhDesktop(std::unique_ptr<X11> x11, EwmhSources sources)
    : x11_(std::move(x11)), sources_(std::move(sources)) {
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // Asked before the first read, so that a list changed during it still brings an event.
  xcb_change_window_attributes(x11_->connection, x11_->root, XCB_CW_EVENT_MASK, &mask);
  refresh();
  x11_->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x11_->connection), QSocketNotifier::Read);
  connect(x11_->notifier.get(), &QSocketNotifier::activated, this, &EwmhDesktop::takeEvents);
  // The replies to the first refresh may have brought events into the queue before the notifier
  // existed, and the socket would not announce those.
  takeEvents();
}

EwmhDesktop::~EwmhDesktop() {
  // The notifier goes first, as disconnecting closes the descriptor it watches.
  x11_->notifier.reset();
  xcb_disconnect(x11_->connection);
}

void EwmhDesktop::takeEvents() {
  // The replies a refresh waits for may bring events in with them, which the socket will
  // not announce again: they are taken here too.
  while (takeQueuedEvents()) refresh();
}

// Empties the queue before anything is read, so that many events lead to a single refresh. It only
// sets marks and waits for no reply.
bool EwmhDesktop::takeQueuedEvents() {
  X11& x = *x11_;
  bool changed = false;
  // The properties that read() asks for. Changes to others are ignored; one added to read() must
  // be added here too, or its changes would go unnoticed.
  const xcb_atom_t read[] = {x.pid,   XCB_ATOM_WM_CLASS, x.gtkApplicationId, x.netName, XCB_ATOM_WM_NAME,
                             x.state, x.windowType};
  while (const auto event = own(xcb_poll_for_event(x.connection))) {
    // The high bit marks an event sent by another client, so masking it lets a window manager's
    // own configure events count as well. Errors, for instance from a window that has already
    // gone, have type 0 and match no branch.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
      if (notify->window == x.root) {
        const bool list = notify->atom == x.clientList, stacking = notify->atom == x.stackingProperty,
                   active = notify->atom == x.active;
        x.listChanged |= list;
        x.stackingChanged |= stacking;
        x.activeChanged |= active;
        changed |= list || stacking || active;
      } else if (x.windows.contains(notify->window) && std::ranges::find(read, notify->atom) != std::end(read)) {
        x.changedWindows.insert(notify->window);
        changed = true;
      }
    } else if (type == XCB_CONFIGURE_NOTIFY) {
      // Only the window is marked, not its position taken, since the coordinates in the event may
      // be relative to a parent.
      const auto* notify = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
      if (x.windows.contains(notify->window)) {
        x.changedWindows.insert(notify->window);
        changed = true;
      }
    }
  }
  return changed;
}

void EwmhDesktop::refresh() {
  x11_->refresh();
  // Polling for events does not send buffered requests, so whatever is still waiting is sent here.
  xcb_flush(x11_->connection);
  publish();
}

// Builds the applications, the frontmost one and the windows from the cache without holding the
// lock, then compares and swaps them in under it.
void EwmhDesktop::publish() {
  X11& x = *x11_;
  // The outer optional says that a match was tried and the inner one what came of it, so a window
  // without an application is not tried again at each publish.
  const auto resolve = [&](xcb_window_t id, Window& window) -> const std::optional<RunningApplication>& {
    if (window.application) return *window.application;
    std::optional<RunningApplication> app;
    std::optional<std::string> program;
    // Looks the program up when first asked and keeps it, since both the entry match and the known
    // applications may want it.
    const auto executableOf = [&](std::int32_t pid) {
      if (!program) program = sources_.executableOf ? sources_.executableOf(pid) : std::string();
      return *program;
    };
    const TaskButton button{.window = id,
                            .gtkApplicationId = window.gtkApplicationId,
                            .wmInstance = window.wmInstance,
                            .wmClass = window.wmClass,
                            .pid = window.pid};
    const std::string& name = window.wmClass.empty() ? window.wmInstance : window.wmClass;
    if (const LauncherApp* entry = appOfWindow(button, entries_, executableOf)) {
      std::string desktopId = entry->id;
      // "chromium.desktop" has 16 characters and loses 8, leaving "chromium".
      if (desktopId.ends_with(".desktop")) desktopId.resize(desktopId.size() - std::string_view(".desktop").size());
      app = RunningApplication{
          .pid = window.pid, .bundleIdentifier = desktopId, .bundlePath = entry->path, .localizedName = entry->name};
    } else if (const KnownApplication* known =
                   knownApplicationOfWindow(name, window.pid > 0 ? executableOf(window.pid) : std::string())) {
      app = RunningApplication{
          .pid = window.pid, .bundleIdentifier = std::string(known->bundleIdentifier), .localizedName = name};
    } else if (!name.empty()) {
      app = RunningApplication{.pid = window.pid, .bundleIdentifier = name, .localizedName = name};
    }
    window.application = std::move(app);
    return *window.application;
  };

  std::vector<RunningApplication> applications;
  // The order follows the client list, and the first window of an application decides the process
  // id it is listed with.
  for (const xcb_window_t id : x.clients) {
    const auto found = x.windows.find(id);
    if (found == x.windows.end() || found->second.furniture) continue;
    const auto& app = resolve(id, found->second);
    if (!app) continue;
    // Compared by identifier and path rather than by process, because windows that name no process
    // all have pid 0.
    const bool listed = std::ranges::any_of(applications, [&](const RunningApplication& each) {
      return each.bundleIdentifier == app->bundleIdentifier && each.bundlePath == app->bundlePath;
    });
    if (!listed) applications.push_back(*app);
  }
  std::optional<RunningApplication> frontmost;
  if (const auto active = x.windows.find(x.activeWindow); active != x.windows.end() && !active->second.furniture) {
    // The inner access needs a match already tried. The loop above did that for each cached window
    // that is not furniture, so this must stay after it.
    const std::optional<RunningApplication>& own = *active->second.application;
    const auto app = std::ranges::find_if(applications, [&](const RunningApplication& each) {
      return own && each.bundleIdentifier == own->bundleIdentifier && each.bundlePath == own->bundlePath;
    });
    // Takes the listed application, whose pid is that of its first window and not necessarily of
    // the active one.
    if (app != applications.end()) frontmost = *app;
  }
  std::vector<WindowInfo> windows;
  // The stacking runs from bottom to top and is walked backwards to give front to back. It is a
  // separate property and may name windows the client list does not, which are skipped.
  for (auto id = x.stacking.rbegin(); id != x.stacking.rend(); ++id) {
    const auto found = x.windows.find(*id);
    if (found == x.windows.end()) continue;
    const Window& window = found->second;
    windows.push_back(WindowInfo{.number = *id,
                                 .ownerPid = window.pid,
                                 .layer = window.furniture ? kDockLayer : 0,
                                 .onScreen = !window.hidden,
                                 .bounds = QRectF(window.frame),
                                 .name = window.title});
  }

  Listeners<> listChanged;
  Listeners<std::int32_t> activated;
  {
    std::lock_guard lock(mutex_);
    if (applications != applications_) listChanged = listChange_;
    // Losing the frontmost application is not announced, but it is stored. Going from one
    // application to none and back therefore announces it a second time.
    if (frontmost && frontmost != frontmost_) activated = activation_;
    applications_ = std::move(applications);
    frontmost_ = frontmost;
    windows_ = std::move(windows);
  }
  // The listeners were copied under the lock and are posted to after its release, so the mutex is
  // not held while they are notified.
  for (const auto& listener : listChanged) post(listener);
  for (const auto& listener : activated) post(listener, frontmost->pid);
}

std::vector<RunningApplication> EwmhDesktop::applications() const {
  std::lock_guard lock(mutex_);
  return applications_;
}

std::optional<RunningApplication> EwmhDesktop::frontmost() const {
  std::lock_guard lock(mutex_);
  return frontmost_;
}

std::optional<std::int32_t> EwmhDesktop::firstPid(std::string_view bundleIdentifier) const {
  std::lock_guard lock(mutex_);
  for (const RunningApplication& app : applications_) {
    // Matches applications rather than equal strings, so an identifier other than the published
    // one can find it. The pid is 0 when the window names no process.
    if (sameApplication(app.bundleIdentifier, bundleIdentifier)) return app.pid;
  }
  return std::nullopt;
}

Subscription EwmhDesktop::onActivation(std::function<void(std::int32_t pid)> activated) {
  return subscribe(mutex_, activation_, std::move(activated));
}

Subscription EwmhDesktop::onListChange(std::function<void()> changed) {
  return subscribe(mutex_, listChange_, std::move(changed));
}

std::vector<WindowInfo> EwmhDesktop::onScreenWindows() const {
  std::lock_guard lock(mutex_);
  std::vector<WindowInfo> result;
  // Copying keeps the front to back order; hidden windows are left out here but can still be found
  // by number.
  std::ranges::copy_if(windows_, std::back_inserter(result), [](const WindowInfo& window) { return window.onScreen; });
  return result;
}

std::optional<WindowInfo> EwmhDesktop::window(std::uint32_t number) const {
  std::lock_guard lock(mutex_);
  const auto found = std::ranges::find_if(windows_, [&](const WindowInfo& window) { return window.number == number; });
  return found == windows_.end() ? std::nullopt : std::optional<WindowInfo>(*found);
}

}  // namespace kd::platform
