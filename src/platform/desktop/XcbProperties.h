// The xcb helpers the X11 services share: replies freed when they go out of scope, and
// small reads of window properties, each waiting for its reply: an atom by name and a
// property's 32-bit or 8-bit values, at most as many as asked for; and the connection
// they are read over.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kd::platform {

template <class Reply>
using XcbOwned = std::unique_ptr<Reply, decltype(&std::free)>;

// Takes a reply (or event) that xcb allocated; null stays null.
template <class Reply>
XcbOwned<Reply> own(Reply* reply) {
  return XcbOwned<Reply>(reply, &std::free);
}

// A connection to $DISPLAY, with the root window of its screen in `root`; null when
// there is no X display.
xcb_connection_t* connectDisplay(xcb_window_t& root);

// The atom named `name`, made if the server has none yet; XCB_ATOM_NONE without an answer.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name);

// A window property of 32-bit values (at most `longest` of them); empty when it has none.
std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                     std::uint32_t longest);

// The 32-bit values of a property reply; empty for another format.
std::vector<std::uint32_t> cardinals(const xcb_get_property_reply_t* reply);
// The bytes of a property reply; empty for another format.
std::string textOf(const xcb_get_property_reply_t* reply);

// A window property of 8-bit text, at most 1 KiB of it.
std::string textProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

}  // namespace kd::platform
