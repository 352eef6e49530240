// Whole-file reads and atomic writes. Every read of the program goes through here:
// only a regular file is read, and opening never blocks, so a FIFO or a device
// planted where a file belongs is an unreadable file rather than a hang.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace kd {

inline constexpr std::size_t kAnyFileSize = std::numeric_limits<std::size_t>::max();

// The bytes of the regular file at `path` (symbolic links followed). Throws FileError,
// also for a file that is not regular or holds more than `maxBytes`.
std::string readFileBytes(const std::string& path, std::size_t maxBytes = kAnyFileSize);

// Hands the file's bytes to `consume` in order, a piece at a time, without holding the
// whole file in memory. Throws FileError as readFileBytes, or what `consume` throws.
void readFileChunks(const std::string& path, const std::function<void(std::string_view)>& consume,
                    std::size_t maxBytes = kAnyFileSize);

// A descriptor of the regular file at `path` (symbolic links followed), open for
// reading, for a reader that takes it over and closes it. Throws FileError as
// readFileBytes.
int openRegularFile(const std::string& path);

// Replaces the file with `bytes` atomically: a temporary file in the same folder is
// written, flushed to disk and renamed over the target, so a reader sees either the
// old or the new content, never a torn one. A symbolic link at `path` is replaced,
// not followed. The file keeps the mode of the one it replaces; a new one gets the
// mode the umask gives. Throws FileError; the old file is then untouched.
void writeFileAtomically(const std::string& path, std::string_view bytes);

// Keeps the file at `path`, which could not be read, as "<path>.unreadable-<UTC time>"
// and returns that name. Never replaces a file already there; a file already gone
// leaves nothing to keep. Throws FileError naming the new name.
std::string setFileAside(const std::string& path);

// Removes from `folder` the temporary files that writes of the files named `names`
// left behind when the process died during them. Only for a folder that no other
// process writes at the same time.
void removeStaleTemporaries(const std::string& folder, std::span<const std::string_view> names);

}  // namespace kd
