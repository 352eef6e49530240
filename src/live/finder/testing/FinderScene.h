// The Finder on a stand-in desktop, for the Finder tiles' tests: its bundle under the
// system root with a strings table holding one copy message with three placeholders,
// its Dock tile, the running Finder and its progress window.
#pragma once

#include "platform/DesktopState.h"
#include "testing/TestFolder.h"

#include <QRectF>
#include <QUrl>

#include <string>
#include <vector>

namespace kd::testing {

inline constexpr std::int32_t kFinderPid = 400;
inline constexpr const char* kFinderBundle = "System/Library/CoreServices/Finder.app";
// A window text that fills the copy message.
inline constexpr const char* kFinderCopyText = "Copying 3 items to “Backup” (2 minutes left.)";

// Installs the Finder's bundle in `folder`, the system root; returns its path.
inline std::string installFinder(const TestFolder& folder) {
  const std::string contents = std::string(kFinderBundle) + "/Contents/";
  folder.write(contents + "MacOS/Finder", "#!/bin/sh\n");
  folder.write(contents + "Info.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.apple.finder</string>"
               "<key>CFBundleExecutable</key><string>Finder</string></dict></plist>");
  folder.write(contents + "Resources/en.lproj/LocalizableMerged.strings",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CP3</key><string>Copying ^0 items to “^1” (^2.)</string></dict></plist>");
  return folder.file(kFinderBundle);
}

// The Finder's Dock tile at `frame` (accessibility points).
inline platform::AXNode finderTile(const std::string& finderPath, const QRectF& frame) {
  platform::AXNode tile;
  tile.set("AXRole", std::string("AXDockItem"));
  tile.set("AXSubrole", std::string("AXApplicationDockItem"));
  tile.set("AXTitle", std::string("Finder"));
  tile.set("AXURL", QUrl::fromLocalFile(QString::fromStdString(finderPath + "/")));
  tile.set("AXFrame", frame);
  return tile;
}

// The running Finder listing `windows`.
inline platform::DesktopApplication runningFinder(const std::string& finderPath,
                                                  std::vector<platform::AXNode> windows) {
  platform::AXNode element;
  platform::AXReference list{"AXWindows", {}, true};
  for (std::uint32_t i = 0; i < windows.size(); ++i) list.places.push_back({i});
  element.children = std::move(windows);
  element.references.push_back(list);
  return {{kFinderPid, "com.apple.finder", finderPath, "Finder"}, std::move(element)};
}

// The Finder's progress window showing `text`.
inline platform::AXNode progressWindow(const std::string& text) {
  platform::AXNode value;
  value.set("AXRole", std::string("AXStaticText"));
  value.set("AXValue", text);
  platform::AXNode window;
  window.set("AXRole", std::string("AXWindow"));
  window.set("AXIdentifier", std::string("Progress"));
  window.children = {value};
  return window;
}

}  // namespace kd::testing
