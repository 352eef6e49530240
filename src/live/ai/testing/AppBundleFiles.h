// Application bundles written into a test folder, for the tests of the installed AI
// applications.
#pragma once

#include "testing/TestFolder.h"

#include <QByteArray>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kd::testing {

using BundleResources = std::vector<std::pair<std::string, QByteArray>>;

// An application bundle under the folder's root with the identifier, an executable,
// `entries` in its Info.plist and the resource files; returns its path.
inline std::string writeBundle(const TestFolder& folder, const std::string& relative, std::string_view identifier,
                               const std::string& entries, const BundleResources& resources = {}) {
  folder.write(relative + "/Contents/MacOS/run", "#!/bin/sh\n");
  folder.write(
      relative + "/Contents/Info.plist",
      QByteArray::fromStdString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                "<key>CFBundleIdentifier</key><string>" +
                                std::string(identifier) + "</string><key>CFBundleExecutable</key><string>run</string>" +
                                entries + "</dict></plist>"));
  const std::string resourcesFolder = relative + "/Contents/Resources/";
  for (const auto& [name, bytes] : resources) folder.write(resourcesFolder + name, bytes);
  return folder.file(relative);
}

}  // namespace kd::testing
