// The check of the types that may be used only on the main thread: each says so in its
// header and states KD_ASSERT_MAIN_THREAD() where it is made and used, so that a debug
// build (the tests) stops at the first use from another thread. Release builds drop it.
#pragma once

#include <QtGlobal>

namespace kd::platform {

// Whether the caller runs on the application's main thread; true while there is no
// application object.
bool onMainThread();

}  // namespace kd::platform

#define KD_ASSERT_MAIN_THREAD() \
  Q_ASSERT_X(::kd::platform::onMainThread(), Q_FUNC_INFO, "a main-thread-only type used from another thread")
