// Bounded reads of files whose content comes from outside the program.
#pragma once

#include <QByteArray>

#include <optional>
#include <string>

namespace kd::platform {

// The bytes of the regular file at `path` (symbolic links followed) when it holds at
// most `maxBytes`; none for a missing, unreadable, larger or non-regular file, so a
// FIFO or a device planted where a file belongs never blocks or floods the reader.
std::optional<QByteArray> readRegularFile(const std::string& path, qint64 maxBytes);

}  // namespace kd::platform
