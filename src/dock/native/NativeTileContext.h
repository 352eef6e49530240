// What native tile routes need from the rest of the program: made once by the
// composition (main, with the real writer, or a test, with a scripted one) and shared
// by every route, which must not outlive it or anything it refers to.
#pragma once

#include "dock/native/NativeTile.h"

#include <functional>
#include <string>

class QImage;

namespace kd {

class DockRendering;

struct NativeTileContext {
  const DockRendering& rendering;
  // The cleanup tool; empty when it is missing, and then no tile is opened.
  std::string toolPath;
  // Media time in seconds.
  std::function<double()> now;
  // Whether the Dock or the app switcher may be on screen at a media time; frames are
  // taken less often while neither is.
  std::function<bool(double)> surfaceVisible;
  // The writer: KDNativeTileOpen, KDNativeTileDraw and KDNativeTileClose in the program.
  std::function<KDNativeTile*(pid_t, const char*, bool&)> open;
  std::function<bool(KDNativeTile*, const QImage&, unsigned, bool&)> draw;
  std::function<void(KDNativeTile*)> close;
};

}  // namespace kd
