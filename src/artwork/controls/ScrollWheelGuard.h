// Keeps the mouse wheel scrolling a scroll area over the value controls inside it:
// a drop-down, slider or number field under the pointer takes the wheel only while it
// has the keyboard focus, so scrolling past one never changes (and saves) its value.
#pragma once

class QScrollArea;

namespace kd {

// Watches every widget inside `area`, also those added later; lives as long as `area`.
void guardScrollWheel(QScrollArea* area);

}  // namespace kd
