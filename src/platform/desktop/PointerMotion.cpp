/*
 * Counts raw pointer motion from the X server on a thread of its own. The constructor stores the
 * connection and starts the thread only once every setup step has succeeded, so a failure leaves
 * connection_ null and no thread to join. The destructor wakes the thread, joins it, and only then
 * is the connection closed.
 */
#include "platform/desktop/PointerMotion.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <sys/socket.h>

#include <cstdlib>

namespace kd::platform {

struct PointerMotion::Connection {
  xcb_connection_t* x = nullptr;
  std::uint8_t extension = 0;  // XInput's major opcode
  // xcb_connect returns an object even when it fails, and that has to be released too, as the
  // constructor's early returns do through this.
  ~Connection() { xcb_disconnect(x); }
};

namespace {

// Raw motion of every device, which the server sends to the root window whatever
// window the pointer is over.
bool selectRawMotion(xcb_connection_t* x, xcb_window_t root) {
  // The request expects the mask bits directly behind the header, whose 1 is the number of 32-bit
  // words that follow.
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
  } mask{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
  return !xcb_request_check(x, xcb_input_xi_select_events_checked(x, root, 1, &mask.head));
}

}  // namespace

PointerMotion::PointerMotion() {
  auto connection = std::make_unique<Connection>();
  int screenNumber = 0;
  connection->x = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection->x)) return;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection->x, &xcb_input_id);
  if (!extension || !extension->present) return;
  connection->extension = extension->major_opcode;
  xcb_input_xi_query_version_reply_t* version =
      xcb_input_xi_query_version_reply(connection->x, xcb_input_xi_query_version(connection->x, 2, 2), nullptr);
  const bool xi2 = version && version->major_version >= 2;
  std::free(version);
  if (!xi2) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection->x));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem || !selectRawMotion(connection->x, screens.data->root)) return;
  connection_ = std::move(connection);
  thread_ = std::thread([this] { listen(); });
}

PointerMotion::~PointerMotion() {
  if (!connection_) return;
  // Ends the wait for the next event.
  ::shutdown(xcb_get_file_descriptor(connection_->x), SHUT_RDWR);
  thread_.join();
}

void PointerMotion::listen() {
  // A null event means the connection broke, which is also how the destructor's shutdown ends the
  // loop.
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection_->x)) {
    if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
      const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
      // Event numbers are unique only within one extension, so the opcode is compared as well.
      if (generic->extension == connection_->extension && generic->event_type == XCB_INPUT_RAW_MOTION) ++moves_;
    }
    std::free(event);
  }
}

}  // namespace kd::platform
