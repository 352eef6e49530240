/*
 * Both panels log their request and then take one answer from a single shared queue, so a test
 * must queue answers in the order the panels open, whichever kind each one is.
 */
#include "platform/desktop/ScriptedFilePanels.h"

namespace kd::platform {

std::vector<std::string> ScriptedFilePanels::chooseFiles(const OpenPanelRequest& request) {
  openRequests.push_back(request);
  std::vector<std::string> paths = nextAnswer();
  // A single-selection panel cannot give more than one file.
  if (!request.allowsMultipleSelection && paths.size() > 1) paths.resize(1);
  return paths;
}

std::optional<std::string> ScriptedFilePanels::chooseSaveFile(const SavePanelRequest& request) {
  saveRequests.push_back(request);
  std::vector<std::string> paths = nextAnswer();
  if (paths.empty()) return std::nullopt;
  return std::move(paths.front());
}

std::vector<std::string> ScriptedFilePanels::nextAnswer() {
  if (answers_.empty()) return {};
  // Moved out before the pop, since pop_front destroys the element.
  std::vector<std::string> paths = std::move(answers_.front());
  answers_.pop_front();
  return paths;
}

}  // namespace kd::platform
