/*
 * Asks the file system for the canonical path, which is empty for a missing file, and then only
 * tidies the text.
 */
#include "platform/ResolvedPath.h"

#include <QDir>
#include <QFileInfo>

namespace kd::platform {

QString resolvedPath(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

std::string resolvedPath(const std::string& path) { return resolvedPath(QString::fromStdString(path)).toStdString(); }

}  // namespace kd::platform
