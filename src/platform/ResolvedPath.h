// Paths compared as files: two spellings of one file (a symbolic link, a "..") compare
// equal once resolved.
#pragma once

#include <QString>
#include <string>

namespace kd::platform {

// `path` with its symbolic links resolved; cleaned but otherwise as given when no such
// file exists (yet), so that a missing file still has a stable key.
QString resolvedPath(const QString& path);
std::string resolvedPath(const std::string& path);

}  // namespace kd::platform
