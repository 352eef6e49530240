// The OpenGL context the web engine shares its pictures through, made when the first web
// page is about to be made rather than when the program starts. Made at start, as the web
// engine would otherwise do, it loads the GL driver (for a software renderer, its compiler
// and a thread per core) into a program that may never show a web page. Main thread only.
#pragma once

namespace kd::platform {

// Makes the shared context once; call before making the first web profile, page or view.
// Does nothing when it exists already. Returns whether a usable context exists.
bool makeSharedGlContext();

}  // namespace kd::platform
