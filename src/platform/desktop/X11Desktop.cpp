/*
 * Follows windows on an X display over two connections: one selects events and is drained when its
 * socket turns readable, the other serves the const reads, so these never take in events meant for
 * the first. open() connects both and interns the atoms; watch() then selects changes on the root
 * and on the windows already listed, and watchWindowsOf() adds the pointer crossings of one
 * process's windows. takeEvents() boils a batch of events down to at most one call of the change
 * callback, but hands on input shapes one by one. The reads keep no results: they start from the
 * root's client list and ask the server afresh.
 */
#include "platform/desktop/X11Desktop.h"

#include "platform/desktop/XcbProperties.h"

#include <QSocketNotifier>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace kd::platform {

struct X11Desktop::Impl {
  // Watching and its events on one connection; the reads on another, so that a read on
  // another thread never takes in events that are then handed on late.
  xcb_connection_t* connection = nullptr;
  xcb_connection_t* queries = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;
  xcb_atom_t clientList = XCB_ATOM_NONE, pidAtom = XCB_ATOM_NONE, iconGeometry = XCB_ATOM_NONE,
             gtkApplicationId = XCB_ATOM_NONE, utf8 = XCB_ATOM_NONE, windowType = XCB_ATOM_NONE,
             dockType = XCB_ATOM_NONE, workArea = XCB_ATOM_NONE;
  bool shape = false;
  std::uint8_t shapeEvent = 0;
  std::unique_ptr<QSocketNotifier> notifier;
  // Guards `watched` alone, and only while an id is inserted; the requests that follow are sent
  // outside it.
  std::mutex watchedLock;
  std::set<xcb_window_t> watched;
  // The dock's own windows, whose pointer crossings matter.
  std::set<xcb_window_t> dockWindows;

  // Asks for at most 4096 window ids; a root without the list gives an empty vector, so callers
  // simply find no windows.
  std::vector<xcb_window_t> clients(xcb_connection_t* c) const {
    const auto list = cardinals(c, root, clientList, XCB_ATOM_WINDOW, 4096);
    return {list.begin(), list.end()};
  }

  // Takes a round trip for the list and one more for each window in it. Windows that do not state
  // a process id are passed over.
  std::vector<xcb_window_t> windowsOf(xcb_connection_t* c, std::int32_t pid) const {
    std::vector<xcb_window_t> result;
    for (const xcb_window_t window : clients(c)) {
      const auto values = cardinals(c, window, pidAtom, XCB_ATOM_CARDINAL, 1);
      if (!values.empty() && static_cast<std::int32_t>(values.front()) == pid) result.push_back(window);
    }
    return result;
  }

  // Asks for moves, property changes and input-shape changes of `window`, once.
  void select(xcb_window_t window) {
    {
      std::lock_guard lock(watchedLock);
      // A mask replaces the one this client set earlier on the same window, so a second pass over
      // a known window must send nothing: it would take the crossings away from the dock's
      // windows.
      if (!watched.insert(window).second) return;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    if (shape) xcb_shape_select_input(connection, window, 1);
  }
};

std::unique_ptr<X11Desktop> X11Desktop::open() {
  auto impl = std::make_unique<Impl>();
  impl->connection = connectDisplay(impl->root);
  if (!impl->connection) return nullptr;
  impl->queries = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(impl->queries)) {
    xcb_disconnect(impl->connection);
    // A failed xcb_connect() still returns an object that has to be released.
    xcb_disconnect(impl->queries);
    return nullptr;
  }
  xcb_connection_t* c = impl->connection;
  impl->clientList = internAtom(c, "_NET_CLIENT_LIST");
  impl->pidAtom = internAtom(c, "_NET_WM_PID");
  impl->iconGeometry = internAtom(c, "_NET_WM_ICON_GEOMETRY");
  impl->gtkApplicationId = internAtom(c, "_GTK_APPLICATION_ID");
  impl->utf8 = internAtom(c, "UTF8_STRING");
  impl->windowType = internAtom(c, "_NET_WM_WINDOW_TYPE");
  impl->dockType = internAtom(c, "_NET_WM_WINDOW_TYPE_DOCK");
  impl->workArea = internAtom(c, "_NET_WORKAREA");
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
  impl->shape = shape && shape->present;
  // The server assigns extension events their numbers at run time, so the base is kept to
  // recognise shape events later.
  if (impl->shape) impl->shapeEvent = shape->first_event;
  return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(impl)));
}

// The whole button has to lie inside one area. With a bar at (0, 1040) sized 1920x40, a 40x40
// button at (100, 1040) passes and one at (100, 1030) does not, though it overlaps; the screens
// count only while `bars` is empty.
bool fromTaskBar(const QRect& button, const std::vector<QRect>& bars, const std::vector<QRect>& screens) {
  const auto holds = [&button](const QRect& area) { return area.contains(button); };
  return bars.empty() ? std::any_of(screens.begin(), screens.end(), holds)
                      : std::any_of(bars.begin(), bars.end(), holds);
}

X11Desktop::X11Desktop(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11Desktop::~X11Desktop() {
  // The notifier goes first, since disconnecting closes the descriptor it watches.
  impl_->notifier.reset();
  xcb_disconnect(impl_->connection);
  xcb_disconnect(impl_->queries);
}

void X11Desktop::watch(std::function<void()> changed) {
  changed_ = std::move(changed);
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // Selected before the client list is read, so that a window opened in between is still reported
  // as a change of the list.
  xcb_change_window_attributes(impl_->connection, impl_->root, XCB_CW_EVENT_MASK, &mask);
  for (const xcb_window_t window : impl_->clients(impl_->connection)) impl_->select(window);
  xcb_flush(impl_->connection);
  impl_->notifier =
      std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(impl_->connection), QSocketNotifier::Read);
  connect(impl_->notifier.get(), &QSocketNotifier::activated, this, &X11Desktop::readEvents);
}

void X11Desktop::watchWindowsOf(std::int32_t pid) {
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE |
                             XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
  for (const xcb_window_t window : impl_->windowsOf(impl_->connection, pid)) {
    // The order matters: select() sets the narrower mask and records the window, then the wider
    // mask below replaces it. Later calls of select() return early and leave the wider one in
    // place.
    impl_->select(window);
    impl_->dockWindows.insert(window);
    xcb_change_window_attributes(impl_->connection, window, XCB_CW_EVENT_MASK, &mask);
  }
  xcb_flush(impl_->connection);
}

// Takes only events xcb has already queued, without reading the socket. Those that came in with a
// reply no longer make the socket readable, so the notifier would not announce them.
void X11Desktop::deliverQueued() { takeEvents(false); }

void X11Desktop::readEvents() { takeEvents(true); }

void X11Desktop::takeEvents(bool fromSocket) {
  bool relevant = false;
  bool newWindows = false;
  xcb_connection_t* c = impl_->connection;
  while (const auto event = own(fromSocket ? xcb_poll_for_event(c) : xcb_poll_for_queued_event(c))) {
    // The top bit marks events another client sent, as window managers do with configure events:
    // 0x96 becomes 0x16 (22), the plain configure event.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
      if (notify->atom == impl_->clientList) newWindows = relevant = true;
      if (notify->atom == impl_->iconGeometry || notify->atom == impl_->workArea) relevant = true;
    } else if (type == XCB_ENTER_NOTIFY || type == XCB_LEAVE_NOTIFY) {
      // Enter and leave events share one layout, so one cast serves both.
      const auto* crossing = reinterpret_cast<const xcb_enter_notify_event_t*>(event.get());
      // Crossings into the dock's child windows, if any, are not the pointer leaving it.
      if (impl_->dockWindows.contains(crossing->event) && crossing->detail != XCB_NOTIFY_DETAIL_INFERIOR) {
        pointerOverDock_ = type == XCB_ENTER_NOTIFY;
        relevant = true;
      }
    } else if (impl_->shape && type == impl_->shapeEvent + XCB_SHAPE_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_shape_notify_event_t*>(event.get());
      if (notify->shape_kind == XCB_SHAPE_SK_INPUT && impl_->dockWindows.contains(notify->affected_window) &&
          inputShaped_) {
        // Called inside the loop, so each extent of a batch arrives in order and ahead of the
        // single change call at the end.
        inputShaped_(QRect(notify->extents_x, notify->extents_y, notify->extents_width, notify->extents_height));
      }
      relevant = true;
    } else if (type == XCB_CONFIGURE_NOTIFY || type == XCB_UNMAP_NOTIFY || type == XCB_MAP_NOTIFY ||
               type == XCB_DESTROY_NOTIFY) {
      relevant = true;
    }
  }
  if (newWindows) {
    // The list is read again as a whole; select() skips the windows it already knows.
    for (const xcb_window_t window : impl_->clients(c)) impl_->select(window);
    xcb_flush(c);
  }
  if (relevant && changed_) changed_();
}

// Answers false whenever the state can't be read: no shape extension, no windows, or a window that
// gave no reply.
bool X11Desktop::hidden(std::int32_t pid) const {
  if (!impl_->shape) return false;
  xcb_connection_t* c = impl_->queries;
  const std::vector<xcb_window_t> windows = impl_->windowsOf(c, pid);
  if (windows.empty()) return false;
  for (const xcb_window_t window : windows) {
    const auto reply =
        own(xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT), nullptr));
    if (!reply) return false;
    QRect extent;
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i) {
      extent |= QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    }
    // Measures the thinner side of the box around all input rectangles: 1920x2 gives 2 and counts
    // as hidden, 1920x48 gives 48 and does not. A window with no input rectangles has a null
    // extent of width 0 and counts as hidden.
    if (std::min(extent.width(), extent.height()) > 2) return false;
  }
  return true;
}

std::vector<QRect> X11Desktop::windowFramesOf(std::int32_t pid) const {
  xcb_connection_t* c = impl_->queries;
  std::vector<QRect> frames;
  for (const xcb_window_t window : impl_->windowsOf(c, pid)) {
    const auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    // A window's geometry is relative to its parent, which may be a window manager's frame, so its
    // own origin is translated to the root instead. A window that closes between the requests
    // gives no reply and is left out.
    const auto origin =
        own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, impl_->root, 0, 0), nullptr));
    if (geometry && origin) frames.emplace_back(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
  }
  return frames;
}

std::optional<QRect> X11Desktop::largestWindowOf(std::int32_t pid) const {
  const std::vector<QRect> frames = windowFramesOf(pid);
  // Compares by area; of equal ones the first listed wins.
  const auto largest = std::max_element(frames.begin(), frames.end(), [](const QRect& a, const QRect& b) {
    return a.width() * a.height() < b.width() * b.height();
  });
  return largest == frames.end() ? std::nullopt : std::optional(*largest);
}

std::optional<std::int32_t> X11Desktop::panelPid() const {
  xcb_connection_t* c = impl_->queries;
  for (const xcb_window_t window : impl_->clients(c)) {
    const auto types = cardinals(c, window, impl_->windowType, XCB_ATOM_ATOM, 16);
    // A window may name several types, so the dock type counts at any place among the first 16.
    if (std::find(types.begin(), types.end(), impl_->dockType) == types.end()) continue;
    const auto pid = cardinals(c, window, impl_->pidAtom, XCB_ATOM_CARDINAL, 1);
    // A dock window without a usable process id does not end the search; the next one is tried.
    if (!pid.empty() && pid.front() > 0) return static_cast<std::int32_t>(pid.front());
  }
  return std::nullopt;
}

std::vector<TaskButton> X11Desktop::taskButtons() const {
  xcb_connection_t* c = impl_->queries;
  std::vector<TaskButton> buttons;
  for (const xcb_window_t window : impl_->clients(c)) {
    const auto geometry = cardinals(c, window, impl_->iconGeometry, XCB_ATOM_CARDINAL, 4);
    // Skips windows with no button: the property must hold x, y, width and height, and neither
    // size may be zero.
    if (geometry.size() != 4 || geometry[2] == 0 || geometry[3] == 0) continue;
    TaskButton button;
    button.window = window;
    // Properties arrive unsigned; the cast restores negative positions, so 4294967286 becomes -10.
    button.button = QRect(static_cast<std::int32_t>(geometry[0]), static_cast<std::int32_t>(geometry[1]),
                          static_cast<std::int32_t>(geometry[2]), static_cast<std::int32_t>(geometry[3]));
    button.gtkApplicationId = textProperty(c, window, impl_->gtkApplicationId, impl_->utf8);
    // WM_CLASS holds the instance and the class, each ended by a zero byte.
    const std::string wmClass = textProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    const std::size_t split = wmClass.find('\0');
    button.wmInstance = wmClass.substr(0, split);
    // For "term", zero, "Term", zero, `split` is 4: the instance is "term" and the class runs from
    // offset 5 to the next zero. Without any zero byte the whole text is the instance and the
    // class stays empty.
    if (split != std::string::npos) button.wmClass = std::string(wmClass.c_str() + split + 1);
    const auto pid = cardinals(c, window, impl_->pidAtom, XCB_ATOM_CARDINAL, 1);
    if (!pid.empty()) button.pid = static_cast<std::int32_t>(pid.front());
    buttons.push_back(std::move(button));
  }
  return buttons;
}

}  // namespace kd::platform
