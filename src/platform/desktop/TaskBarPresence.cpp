#include "platform/desktop/TaskBarPresence.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kd::platform {

struct TaskBarPresence::X11 {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_atom_t state = 0, skipTaskbar = 0, skipPager = 0, wmState = 0;
};

namespace {

xcb_atom_t internedAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The windows a window manager frames; override-redirect overlays, menus and tooltips are
// in no task bar anyway.
bool managedWindow(const QWindow& window) {
  const Qt::WindowType type = window.type();
  return window.isTopLevel() && !window.flags().testFlag(Qt::X11BypassWindowManagerHint) && type != Qt::Popup &&
         type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

}  // namespace

TaskBarPresence::TaskBarPresence(QObject* parent) : QObject(parent) {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  x11_ = std::make_unique<X11>();
  x11_->connection = x11->connection();
  x11_->root = xcb_setup_roots_iterator(xcb_get_setup(x11_->connection)).data->root;
  x11_->state = internedAtom(x11_->connection, "_NET_WM_STATE");
  x11_->skipTaskbar = internedAtom(x11_->connection, "_NET_WM_STATE_SKIP_TASKBAR");
  x11_->skipPager = internedAtom(x11_->connection, "_NET_WM_STATE_SKIP_PAGER");
  x11_->wmState = internedAtom(x11_->connection, "WM_STATE");
}

TaskBarPresence::~TaskBarPresence() {
  if (x11_ && !withdrawing_.empty()) qGuiApp->removeNativeEventFilter(this);
}

void TaskBarPresence::setLeftOut(bool leftOut) {
  if (leftOut == leftOut_) return;
  leftOut_ = leftOut;
  if (!x11_) return;
  // Windows shown later take the states as they are shown; no filter runs while every
  // window shows.
  if (leftOut) {
    qGuiApp->installEventFilter(this);
  } else {
    qGuiApp->removeEventFilter(this);
    unconfirmed_.clear();
  }
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->handle() && managedWindow(*window)) apply(*window);
  }
  xcb_flush(x11_->connection);
  if (leftOut) return;
  // A task bar such as tint2 watches only the windows it once gave a button, so one first
  // shown left out is shown anew: the window manager lists it again, and the bar looks. It
  // is shown once the window manager has let it go (WM_STATE withdrawn or removed), since a
  // window mapped again before that stays as it was.
  for (const QPointer<QWindow>& window : shownLeftOut_) {
    if (!window || !window->isVisible()) continue;
    const bool managed = !windowProperty(window->winId(), x11_->wmState).empty();
    window->hide();
    if (managed) {
      withdrawing_.push_back(window);
    } else {
      window->show();
    }
  }
  shownLeftOut_.clear();
  if (!withdrawing_.empty()) qGuiApp->installNativeEventFilter(this);
}

bool TaskBarPresence::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
  if (change->atom != x11_->wmState) return false;
  const auto withdrawn = std::find_if(withdrawing_.begin(), withdrawing_.end(), [&](const QPointer<QWindow>& w) {
    return w && static_cast<xcb_window_t>(w->winId()) == change->window;
  });
  if (withdrawn == withdrawing_.end()) return false;
  const std::vector<std::uint32_t> state = change->state == XCB_PROPERTY_DELETE
                                               ? std::vector<std::uint32_t>{}
                                               : windowProperty(change->window, x11_->wmState);
  // 0: WithdrawnState.
  if (state.empty() || state.front() == 0) {
    // Shown after this event is handled, not from inside Qt's event dispatch.
    QTimer::singleShot(0, withdrawn->data(), [window = *withdrawn] {
      if (window) window->show();
    });
    withdrawing_.erase(withdrawn);
    std::erase_if(withdrawing_, [](const QPointer<QWindow>& w) { return w.isNull(); });
    if (withdrawing_.empty()) qGuiApp->removeNativeEventFilter(this);
  }
  return false;
}

std::vector<std::uint32_t> TaskBarPresence::windowProperty(WId window, std::uint32_t property) const {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      x11_->connection,
      xcb_get_property(x11_->connection, 0, static_cast<xcb_window_t>(window), property, XCB_ATOM_ANY, 0, 1024),
      nullptr);
  std::vector<std::uint32_t> values;
  if (reply && reply->format == 32) {
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    values.assign(value, value + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

bool TaskBarPresence::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::Show && type != QEvent::Expose) || !watched->isWindowType()) {
    return QObject::eventFilter(watched, event);
  }
  auto* window = static_cast<QWindow*>(watched);
  if (!window->handle() || !managedWindow(*window)) return QObject::eventFilter(watched, event);
  if (type == QEvent::Show) {
    // A window's show event comes before it is mapped, while its states are its own to set.
    apply(*window);
    unconfirmed_.emplace_back(window);
    if (std::find(shownLeftOut_.begin(), shownLeftOut_.end(), window) == shownLeftOut_.end()) {
      shownLeftOut_.emplace_back(window);
    }
  } else if (window->isExposed()) {
    std::erase_if(unconfirmed_, [](const QPointer<QWindow>& w) { return w.isNull(); });
    const auto shown = std::find(unconfirmed_.begin(), unconfirmed_.end(), window);
    if (shown != unconfirmed_.end()) {
      unconfirmed_.erase(shown);
      apply(*window);
      xcb_flush(x11_->connection);
    }
  }
  return QObject::eventFilter(watched, event);
}

void TaskBarPresence::apply(QWindow& window) const {
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t skips[] = {x11_->skipTaskbar, x11_->skipPager};
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(x11_->connection, xcb_get_window_attributes(x11_->connection, id), nullptr);
  const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
  std::free(attributes);
  if (mapped) {
    // A shown window's states are the window manager's: it is asked (EWMH _NET_WM_STATE,
    // 1 adds, 0 removes, source 1 a normal application).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = x11_->state;
    message.data.data32[0] = leftOut_ ? 1 : 0;
    message.data.data32[1] = skips[0];
    message.data.data32[2] = skips[1];
    message.data.data32[3] = 1;
    xcb_send_event(x11_->connection, 0, x11_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    return;
  }
  // Before it is mapped the window sets its own states, which Qt keeps when it maps it.
  std::vector<xcb_atom_t> states = windowProperty(id, x11_->state);
  std::erase_if(states, [&](xcb_atom_t atom) { return atom == skips[0] || atom == skips[1]; });
  if (leftOut_) states.insert(states.end(), std::begin(skips), std::end(skips));
  xcb_change_property(x11_->connection, XCB_PROP_MODE_REPLACE, id, x11_->state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(states.size()), states.data());
}

}  // namespace kd::platform
