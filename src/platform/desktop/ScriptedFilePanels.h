// File panels for tests: each panel takes the next queued answer and records what
// it was asked.
#pragma once

#include "platform/FilePanels.h"

#include <deque>

namespace kd::platform {

class ScriptedFilePanels final : public FilePanels {
 public:
  // Queues the answer of the next panel, open or save: the chosen paths (a save
  // panel takes the first); an empty list cancels. A panel with no answer queued
  // cancels too, as a user who closes it would.
  void answer(std::vector<std::string> paths) { answers_.push_back(std::move(paths)); }

  std::vector<std::string> chooseFiles(const OpenPanelRequest& request) override;
  std::optional<std::string> chooseSaveFile(const SavePanelRequest& request) override;

  // What the panels were asked, oldest first.
  std::vector<OpenPanelRequest> openRequests;
  std::vector<SavePanelRequest> saveRequests;

 private:
  std::vector<std::string> nextAnswer();

  std::deque<std::vector<std::string>> answers_;
};

}  // namespace kd::platform
