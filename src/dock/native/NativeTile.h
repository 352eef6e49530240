// The native tile writer: hands finished bitmaps to the Dock so that it shows them as
// the tile of another running application, and makes sure the Dock gets that
// application's own tile back when we let go of it or die. For the second part every
// tile starts one cleanup tool (Ostrenel) tied to us by a pipe and a locked file.
//
// Called on the main thread; the waiting part of closing runs on the thread pool.
#pragma once

#include <sys/types.h>

class QImage;

namespace kd {

// An open native tile; owned by the writer from KDNativeTileOpen until closed.
struct KDNativeTile;

// Whether this system qualifies for native tiles; evaluated once per process.
bool KDNativeTileSupported();

// Opens a native tile for process `pid`, starting the cleanup tool at `toolPath` (an
// absolute path). Null on failure; `busy` is set only when another writer, in this
// or another process, already serves `pid`.
KDNativeTile* KDNativeTileOpen(pid_t pid, const char* toolPath, bool& busy);

// Sends `image`, stretched to a square of its larger side but at most `maximumSide`
// pixels. True when the Dock took the frame or the send was deferred because the Dock
// was not taking messages (`deferred` set). False also once the tool has exited; the
// tile is then good only for closing.
bool KDNativeTileDraw(KDNativeTile* tile, const QImage& image, unsigned maximumSide, bool& deferred);

// Gives the Dock its own tile back and frees `tile` (null is ignored). Never blocks:
// the wait of up to a second for the tool happens on the thread pool.
void KDNativeTileClose(KDNativeTile* tile);

}  // namespace kd
