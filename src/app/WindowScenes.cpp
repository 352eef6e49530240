#include "app/WindowScenes.h"

namespace kd {

WindowScenes::WindowScenes(std::function<bool()> trayAvailable, QObject* parent)
    : QObject(parent), trayAvailable_(std::move(trayAvailable)) {}

WindowScenes::~WindowScenes() {
  for (auto& [id, scene] : scenes_) delete scene.window;
}

void WindowScenes::declare(const QString& id, Build build) { scenes_[id] = Scene{std::move(build), nullptr}; }

QWidget* WindowScenes::open(const QString& id) {
  Scene& scene = scenes_.at(id);
  if (!scene.window) {
    scene.window = scene.build();
    scene.window->setAttribute(Qt::WA_DeleteOnClose);
    applyPolicy(scene.window);
  }
  scene.window->show();
  scene.window->raise();
  scene.window->activateWindow();
  return scene.window;
}

QWidget* WindowScenes::window(const QString& id) const {
  const auto found = scenes_.find(id);
  return found == scenes_.end() ? nullptr : found->second.window.data();
}

bool WindowScenes::setPolicy(ActivationPolicy policy) {
  if (policy == ActivationPolicy::accessory && !trayAvailable_()) return false;
  policy_ = policy;
  for (auto& [id, scene] : scenes_) {
    if (scene.window) applyPolicy(scene.window);
  }
  return true;
}

void WindowScenes::applyPolicy(QWidget* window) const {
  // A tool window stays out of the task bar. Changing the type hides a shown window.
  const Qt::WindowFlags type = policy_ == ActivationPolicy::accessory ? Qt::Tool : Qt::Window;
  if ((window->windowFlags() & Qt::WindowType_Mask) == type) return;
  const bool shown = window->isVisible();
  window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | type);
  if (shown) window->show();
}

}  // namespace kd
