/*
 * Hands each call from the shell on to the store or its AI part and keeps nothing itself, so
 * answers are as current as the store. The note is the one change it relays as a signal.
 */
#include "app/ModelShell.h"

#include "live/ai/store/AiStore.h"
#include "model/Model.h"

namespace kd {

ModelShell::ModelShell(Model& model, QObject* parent) : ShellModel(parent), model_(model) {
  connect(&model_, &Model::noteChanged, this, &ShellModel::noteChanged);
}

std::string ModelShell::note() const { return model_.note(); }

std::vector<LocalApp> ModelShell::appliedLocalApps() const { return model_.appliedLocalApps(); }

std::vector<LiveProfile> ModelShell::profiles() const { return model_.profiles(); }

std::optional<Reading> ModelShell::reading(const QUuid& profile) const {
  const auto found = model_.ai().nativeRows().find(profile);
  // A missing row means no reading, which the caller can tell from a reading of zero.
  if (found == model_.ai().nativeRows().end()) return std::nullopt;
  return found->second;
}

bool ModelShell::needsSignIn(const QUuid& profile) const { return model_.ai().needsNativeSignIn().contains(profile); }

void ModelShell::selectLocal(const LocalApp& app) { model_.selectLocal(app); }

void ModelShell::selectProfile(const LiveProfile& profile) { model_.ai().selectProfile(profile); }

void ModelShell::refresh() { model_.ai().refresh(); }

}  // namespace kd
