// Whole-file reads and atomic writes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kd {

// The file's bytes. Throws FileError.
std::string readFileBytes(const std::string& path);

// Hands the file's bytes to `consume` in order, a piece at a time, without holding the
// whole file in memory. Throws FileError, or what `consume` throws.
void readFileChunks(const std::string& path, const std::function<void(std::string_view)>& consume);

// Replaces the file with `bytes` atomically: a temporary file in the same folder is
// written, flushed to disk and renamed over the target, so a reader sees either the
// old or the new content, never a torn one. A symbolic link at `path` is replaced,
// not followed. Throws FileError; the old file is then untouched.
void writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace kd
