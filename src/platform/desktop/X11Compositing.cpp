#include "platform/desktop/X11Compositing.h"

#include "platform/MainThread.h"
#include "platform/desktop/XcbProperties.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <string>
#include <vector>

namespace kd::platform {

struct X11Compositing::Connection {
  xcb_connection_t* c = nullptr;
  xcb_atom_t selection = XCB_ATOM_NONE;
  // Shapes go on Qt's own connection, after the requests that made the window and before
  // those that draw it; on another they could reach the server before the window exists.
  xcb_connection_t* windows = nullptr;
  // Without XFixes the reading at the start stands.
  std::optional<std::uint8_t> selectionNotify;
  std::unique_ptr<QSocketNotifier> notifier;

  ~Connection() {
    notifier.reset();
    xcb_disconnect(c);
  }
};

X11Compositing::X11Compositing(QObject* parent) : Compositing(parent) {
  KD_ASSERT_MAIN_THREAD();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto x = std::make_unique<Connection>();
  int screenNumber = 0;
  x->c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(x->c)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x->c));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  x->selection = internAtom(x->c, ("_NET_WM_CM_S" + std::to_string(screenNumber)).c_str());
  const auto* qt = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  const xcb_query_extension_reply_t* shape = qt ? xcb_get_extension_data(qt->connection(), &xcb_shape_id) : nullptr;
  if (shape && shape->present) x->windows = qt->connection();
  const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(x->c, &xcb_xfixes_id);
  if (fixes && fixes->present) {
    // XFixes serves only a client that has said which version it speaks.
    own(xcb_xfixes_query_version_reply(
        x->c, xcb_xfixes_query_version(x->c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    xcb_xfixes_select_selection_input(x->c, screens.data->root, x->selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    x->selectionNotify = static_cast<std::uint8_t>(fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
  }
  x->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x->c), QSocketNotifier::Read);
  connect(x->notifier.get(), &QSocketNotifier::activated, this, &X11Compositing::readEvents);
  x_ = std::move(x);
  // Asked after the changes are selected, so that none falls between; a change that came
  // with the answers is read at once.
  active_ = ownerRuns();
  readEvents();
}

X11Compositing::~X11Compositing() = default;

bool X11Compositing::ownerRuns() const {
  const auto reply = own(xcb_get_selection_owner_reply(x_->c, xcb_get_selection_owner(x_->c, x_->selection), nullptr));
  return reply && reply->owner != XCB_WINDOW_NONE;
}

void X11Compositing::readEvents() {
  xcb_connection_t* c = x_->c;
  // The owner is asked again rather than read from the events, which may be older than
  // an answer that came with them; the events that came with that answer are read next.
  for (bool fromSocket = true;; fromSocket = false) {
    bool ownerChanged = false;
    while (const auto event = own(fromSocket ? xcb_poll_for_event(c) : xcb_poll_for_queued_event(c))) {
      ownerChanged |= x_->selectionNotify && (event->response_type & 0x7f) == *x_->selectionNotify;
    }
    if (xcb_connection_has_error(c)) {
      // The display is gone: its socket would wake this loop for good.
      x_->notifier->setEnabled(false);
      return;
    }
    if (!ownerChanged) return;
    const bool runs = ownerRuns();
    if (runs != active_) {
      active_ = runs;
      emit changed();
    }
  }
}

void X11Compositing::clip(WId window, const std::optional<QRegion>& shape) {
  KD_ASSERT_MAIN_THREAD();
  if (!x_ || !x_->windows) return;
  xcb_connection_t* c = x_->windows;
  const auto id = static_cast<xcb_window_t>(window);
  if (!shape) {
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_PIXMAP_NONE);
  } else {
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(static_cast<std::size_t>(shape->rectCount()));
    for (const QRect& r : *shape) {
      rectangles.push_back({static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                            static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())});
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
  }
  xcb_flush(c);
}

}  // namespace kd::platform
