// The program's one store as the shell sees it. The store writes what waits to be
// saved on QCoreApplication::aboutToQuit by itself, so nothing here takes part in
// quitting and the flush runs once per quit.
#pragma once

#include "app/ShellModel.h"

namespace kd {

class Model;

class ModelShell : public ShellModel {
  Q_OBJECT
 public:
  explicit ModelShell(Model& model, QObject* parent = nullptr);

  std::string note() const override;
  std::vector<LocalApp> appliedLocalApps() const override;
  std::vector<LiveProfile> profiles() const override;
  std::optional<Reading> reading(const QUuid& profile) const override;
  bool needsSignIn(const QUuid& profile) const override;
  void selectLocal(const LocalApp& app) override;
  void selectProfile(const LiveProfile& profile) override;
  void refresh() override;

 private:
  Model& model_;
};

}  // namespace kd
