// The xcb helpers that the X11 services share: replies freed when they go out of scope,
// and atoms looked up by name.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kd::platform {

template <class Reply>
using XcbOwned = std::unique_ptr<Reply, decltype(&std::free)>;

// Takes a reply (or event) that xcb allocated; null stays null.
template <class Reply>
XcbOwned<Reply> own(Reply* reply) {
  return XcbOwned<Reply>(reply, &std::free);
}

// The atom named `name`, made if the server has none yet; XCB_ATOM_NONE without an answer.
inline xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
  const auto reply = own(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace kd::platform
