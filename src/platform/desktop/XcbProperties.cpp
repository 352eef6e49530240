/*
 * Opens the display and reads atoms and properties with blocking round trips. Failures come back
 * as empty values (a null connection, XCB_ATOM_NONE, an empty vector or string), so callers need
 * not handle X errors.
 */
#include "platform/desktop/XcbProperties.h"

#include <cstring>

namespace kd::platform {

xcb_connection_t* connectDisplay(xcb_window_t& root) {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    // Even a failed connection is an object that must be released.
    xcb_disconnect(c);
    return nullptr;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  root = screens.data->root;
  return c;
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
  // The 0 has the server create a name it does not know yet, so the atom also matches properties
  // set later.
  const auto reply = own(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<std::uint32_t> cardinals(const xcb_get_property_reply_t* reply) {
  // A property of another type comes back without its value, which also ends as an empty result.
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
  // The length is in bytes: 16 bytes make 4 values.
  return {values, values + xcb_get_property_value_length(reply) / 4};
}

std::string textOf(const xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 8) return {};
  const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
  return {bytes, bytes + xcb_get_property_value_length(reply)};
}

std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                     std::uint32_t longest) {
  return cardinals(
      own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, longest), nullptr)).get());
}

std::string textProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  // The limit counts 32-bit units, so text is cut at 1024 bytes.
  return textOf(own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 256), nullptr)).get());
}

}  // namespace kd::platform
