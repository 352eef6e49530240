/*
 * Gathers a file's chunks into one array and turns a FileError into an empty result, dropping any
 * bytes already gathered.
 */
#include "platform/ReadRegularFile.h"

#include "json/FileError.h"
#include "json/FileIO.h"

#include <algorithm>

namespace kd::platform {

std::optional<QByteArray> readRegularFile(const std::string& path, qint64 maxBytes) {
  QByteArray bytes;
  try {
    // A negative limit becomes 0; cast unclamped, it would turn into a huge one.
    readFileChunks(
        path, [&](std::string_view chunk) { bytes.append(chunk.data(), static_cast<qsizetype>(chunk.size())); },
        static_cast<std::size_t>(std::max<qint64>(maxBytes, 0)));
  } catch (const FileError&) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace kd::platform
