// The store the program runs with until the real one is plugged in: no apps, no
// profiles, an empty status line, nothing to save.
#pragma once

#include "app/ShellModel.h"

namespace kd {

class PlaceholderModel : public ShellModel {
  Q_OBJECT
 public:
  using ShellModel::ShellModel;

  std::string note() const override { return {}; }
  std::vector<LocalApp> appliedLocalApps() const override { return {}; }
  std::vector<LiveProfile> profiles() const override { return {}; }
  std::optional<Reading> reading(const QUuid&) const override { return std::nullopt; }
  bool needsSignIn(const QUuid&) const override { return false; }
  void selectLocal(const LocalApp&) override {}
  void selectProfile(const LiveProfile&) override {}
  void refresh() override {}
};

}  // namespace kd
