// A store for the shell's tests: its lists and readings are set by the test, and the
// calls the shell makes are recorded.
#pragma once

#include "app/ShellModel.h"

#include <map>
#include <set>

namespace kd::testing {

class FakeShellModel : public ShellModel {
 public:
  std::string noteText;
  std::vector<LocalApp> apps;
  std::vector<LiveProfile> liveProfiles;
  std::map<QUuid, Reading> readings;
  std::set<QUuid> signIn;
  // What the shell asked for, in order: "selectLocal <name>", "selectProfile <name>",
  // "refresh".
  std::vector<std::string> calls;

  void setNote(std::string note) {
    noteText = std::move(note);
    emit noteChanged();
  }

  std::string note() const override { return noteText; }
  std::vector<LocalApp> appliedLocalApps() const override { return apps; }
  std::vector<LiveProfile> profiles() const override { return liveProfiles; }
  std::optional<Reading> reading(const QUuid& profile) const override {
    const auto found = readings.find(profile);
    return found == readings.end() ? std::nullopt : std::optional(found->second);
  }
  bool needsSignIn(const QUuid& profile) const override { return signIn.contains(profile); }
  void selectLocal(const LocalApp& app) override { calls.push_back("selectLocal " + app.name()); }
  void selectProfile(const LiveProfile& profile) override { calls.push_back("selectProfile " + profile.name); }
  void refresh() override { calls.push_back("refresh"); }
};

}  // namespace kd::testing
