// The action bar's store in tests: a record of what was asked, with no files behind it.
#pragma once

#include "editor/ItemActions.h"

#include <string>
#include <vector>

namespace kd {

// Appends a fixed phrase to calls for each action, in order of arrival, and changes nothing else.
// The apps, profiles and ids passed in are not kept, so a test can check what was asked and when,
// but not for which item.
class FakeItemActions : public ItemActions {
 public:
  // The same answer for every app, whichever one is asked about.
  bool messagesApplication = false;
  std::vector<std::string> calls;

  bool isMessagesApplication(const LocalApp&) const override { return messagesApplication; }
  void startFreshFromOriginal() override { calls.push_back("start fresh"); }
  void removeLocal(const LocalApp&) override { calls.push_back("remove local"); }
  void exportLocal(const LocalApp&) override { calls.push_back("export"); }
  void openLocal(const LocalApp&) override { calls.push_back("open app"); }
  void openAccount(const LiveProfile&) override { calls.push_back("open account"); }
  // Only the presence of options is logged: a value gives "mail on", nullopt "mail off". Two
  // different sets of options in a row leave the same phrase twice. The three setters below work
  // alike.
  void setMail(const std::optional<MailOptions>& options, const QUuid&) override {
    calls.push_back(options ? "mail on" : "mail off");
  }
  void setMessages(const std::optional<MessagesOptions>& options, const QUuid&) override {
    calls.push_back(options ? "messages on" : "messages off");
  }
  void setFinder(const std::optional<FinderFace>& face, const QUuid&) override {
    calls.push_back(face ? "face on" : "face off");
  }
  void setSafari(const std::optional<SafariCompass>& compass, const QUuid&) override {
    calls.push_back(compass ? "compass on" : "compass off");
  }
};

}  // namespace kd
