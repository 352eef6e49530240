// The keyboard and mouse as the whole desktop sees them: the combined state of the
// modifiers and the left button, the pointer, the time since the last events, secure
// input, a tap on the event stream and a monitor of other applications' mouse-downs.
#pragma once

#include "platform/Subscription.h"

#include <QPointF>

#include <cstdint>
#include <functional>

namespace kd::platform {

// Modifier masks of the combined flags.
inline constexpr std::uint64_t kControlModifier = 0x40000;
inline constexpr std::uint64_t kCommandModifier = 0x100000;

struct InputEvent {
  enum class Type { keyDown, keyUp, flagsChanged, leftMouseDown, leftMouseUp, rightMouseDown, mouseMoved };
  Type type = Type::keyDown;
  int keyCode = 0;
  std::uint64_t modifierFlags = 0;
  QPointF location;  // from the primary screen's top left, y down

  bool operator==(const InputEvent&) const = default;
};

class InputState {
 public:
  virtual ~InputState() = default;

  virtual std::uint64_t modifierFlags() const = 0;
  virtual bool leftButtonDown() const = 0;
  // From the primary screen's top left, y down, as accessibility frames.
  virtual QPointF pointer() const = 0;
  // Seconds since the last key-down or mouse-moved event; infinity when there was none.
  virtual double secondsSinceLastKeyDown() const = 0;
  virtual double secondsSinceLastMouseMoved() const = 0;
  // The session's running count of key-down events (all applications); wraps at 2³².
  virtual std::uint32_t keyDownCount() const = 0;
  // While an application has secure input on, key events reach no tap.
  virtual bool secureInputEnabled() const = 0;

  // Every event of the stream, on the subscribing thread; an empty subscription when
  // the stream cannot be tapped (the program is not trusted).
  virtual Subscription tapEvents(std::function<void(const InputEvent&)> handler) = 0;
  // Left and right mouse-downs in other applications, on the subscribing thread.
  virtual Subscription monitorMouseDowns(std::function<void(const InputEvent&)> handler) = 0;
};

}  // namespace kd::platform
