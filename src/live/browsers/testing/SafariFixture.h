// Safari on the stand-in desktop for the tests of its live icon: a running Safari whose
// focused window shows a web area, and downloads written into a Downloads folder.
#pragma once

#include "platform/DesktopState.h"
#include "testing/TestFolder.h"

#include <QFile>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace kd::testing {

inline constexpr std::int32_t kSafariPid = 4100;

inline platform::AXNode axElement(const char* role, std::vector<platform::AXNode> children = {},
                                  std::optional<std::string> identifier = std::nullopt) {
  platform::AXNode node;
  node.set("AXRole", std::string(role));
  if (identifier) node.set("AXIdentifier", std::move(*identifier));
  node.children = std::move(children);
  return node;
}

// A web area whose identifier says the page is loading or loaded.
inline platform::AXNode webArea(bool loading) {
  return axElement("AXScrollArea", {}, loading ? "BrowserView?IsPageLoaded=false" : "BrowserView?IsPageLoaded=true");
}

// A running Safari at `bundlePath` whose focused window is `window` (none: no window).
inline platform::DesktopApplication safariApp(const std::string& bundlePath, std::optional<platform::AXNode> window,
                                              std::int32_t pid = kSafariPid) {
  platform::AXNode application;
  if (window) {
    application.children.push_back(std::move(*window));
    application.references.push_back({"AXFocusedWindow", {{0}}, false});
  }
  return {{pid, "com.apple.Safari", bundlePath, "Safari"}, application};
}

// One entry of the Downloads folder, as a browser writes it.
inline void writeDownload(const TestFolder& downloads, const std::string& name, int total, int written,
                          const std::string& extra = {}) {
  downloads.write(name + "/progress.json", QByteArray::fromStdString(R"({"kind": "downloading", "total": )" +
                                                                     std::to_string(total) + extra + "}"));
  downloads.write(name + "/data", QByteArray(written, 'd'));
}

inline void growDownload(const TestFolder& downloads, const std::string& name, int more) {
  QFile file(QString::fromStdString(downloads.file(name + "/data")));
  if (!file.open(QIODevice::Append) || file.write(QByteArray(more, 'd')) != more)
    ADD_FAILURE() << "cannot grow " << name;
}

}  // namespace kd::testing
