// The reader of every data-folder file the store reads: a decoder may ask for the file to
// be written again in its current form (a retired shader finish dropped, say).
#pragma once

#include "json/JsonFile.h"

#include <string>

namespace kd {

// Reads and decodes the file at `path`. When a decoder asked for a rewrite (a retired
// shader finish was dropped, say), the value is encoded again and the file rewritten
// atomically before the value is returned, so the older form is gone for good. Throws FileError or
// JsonError: for a failed read or decode the file is untouched; for a failed rewrite
// no value is returned, as if the file were unreadable.
template <class T>
T readAppearanceFile(const std::string& path) {
  DecodeContext context;
  T value = readJsonFile<T>(path, context);
  if (context.needsRewrite) writeJsonFile(path, value);
  return value;
}

}  // namespace kd
