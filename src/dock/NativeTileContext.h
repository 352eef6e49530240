// What native tile routes need from the rest of the program: made once by the
// composition and shared by every route, which must not outlive it. Tests replace the
// clock, the visibility and the writer.
#pragma once

#include "dock/NativeTile.h"
#include "platform/AuxiliaryExecutable.h"
#include "platform/MediaTime.h"

#include <functional>
#include <string>

class QImage;

namespace kd {

class DockRendering;

struct NativeTileContext {
  const DockRendering* rendering = nullptr;
  // The cleanup tool beside our executable; empty when it is missing.
  std::string toolPath = platform::auxiliaryExecutable("Ostrenel");
  // Media time in seconds.
  std::function<double()> now = platform::mediaTime;
  // Whether the Dock or the app switcher may be on screen at a media time; frames are
  // taken less often while neither is.
  std::function<bool(double)> surfaceVisible = [](double) { return true; };
  std::function<KDNativeTile*(pid_t, const char*, bool&)> open = KDNativeTileOpen;
  std::function<bool(KDNativeTile*, const QImage&, unsigned, bool&)> draw = KDNativeTileDraw;
  std::function<void(KDNativeTile*)> close = KDNativeTileClose;
};

}  // namespace kd
