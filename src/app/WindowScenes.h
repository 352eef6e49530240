// The program's windows, each opened by its identifier ("editor", "dock-gallery",
// "share-card" and "settings"). Every scene is a single window: opening one that is
// open brings it forward; a closed window is deleted and built anew when it is next
// opened. The activation policy holds for all of them: under the accessory policy
// they stay out of the task bar.
#pragma once

#include "app/AppPresence.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

namespace kd {

class WindowScenes : public QObject {
  Q_OBJECT
 public:
  using Build = std::function<QWidget*()>;

  // `trayAvailable` tells whether the desktop shows a menu-bar item: without one the
  // accessory policy would leave the user no way back into the program.
  explicit WindowScenes(std::function<bool()> trayAvailable, QObject* parent = nullptr);
  ~WindowScenes() override;

  void declare(const QString& id, Build build);
  // Shows the scene's window (building it when it is closed), raises and activates it.
  QWidget* open(const QString& id);
  // The scene's open window, or null.
  QWidget* window(const QString& id) const;

  ActivationPolicy policy() const { return policy_; }
  // The program's activation policy; refuses the accessory policy without a tray.
  bool setPolicy(ActivationPolicy policy);

 private:
  struct Scene {
    Build build;
    QPointer<QWidget> window;
  };
  void applyPolicy(QWidget* window) const;

  std::function<bool()> trayAvailable_;
  ActivationPolicy policy_ = ActivationPolicy::regular;
  std::map<QString, Scene> scenes_;
};

}  // namespace kd
