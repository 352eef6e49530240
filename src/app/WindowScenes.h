// The program's windows, each opened by its identifier ("editor", "dock-gallery",
// "share-card" and "settings"). Every scene is a single window: opening one that is
// open brings it forward; a closed window is deleted and built anew when it is next
// opened. The activation policy holds for every window of the program: under the
// accessory policy they stay out of task bars and docks.
#pragma once

#include "app/AppPresence.h"
#include "platform/desktop/TaskBarPresence.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

namespace kd {

// Room the desktop's frame takes around a window's content (title bar and borders),
// allowed for before the window is shown and the frame is known.
inline constexpr QMargins kWindowFrameAllowance{8, 36, 8, 8};

// Where a new window whose content wants `size` goes on a screen whose free area is
// `available`: centred, its frame wholly inside, shrunk to fit when it is larger.
// Returns the content's geometry.
QRect placedWindow(QSize size, const QRect& available);

class WindowScenes : public QObject {
  Q_OBJECT
 public:
  using Build = std::function<QWidget*()>;

  // `trayAvailable` tells whether the desktop shows a menu-bar item: without one the
  // accessory policy would leave the user no way back into the program.
  explicit WindowScenes(std::function<bool()> trayAvailable, QObject* parent = nullptr);
  ~WindowScenes() override;

  void declare(const QString& id, Build build);
  // Shows the scene's window (building it when it is closed, centred on the editor's
  // screen), brings a minimized one back, raises and activates it.
  QWidget* open(const QString& id);
  // The scene's open window, or null.
  QWidget* window(const QString& id) const;

  ActivationPolicy policy() const { return policy_; }
  // The program's activation policy; refuses the accessory policy without a tray.
  bool setPolicy(ActivationPolicy policy);

 signals:
  // A scene's window has closed and is gone.
  void windowClosed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Scene {
    Build build;
    QPointer<QWidget> window;
  };
  void place(QWidget* window, const QString& id) const;
  // Moves a shown window whose frame leaves its screen back inside it, centred.
  static void keepOnScreen(QWidget* window);

  std::function<bool()> trayAvailable_;
  ActivationPolicy policy_ = ActivationPolicy::regular;
  platform::TaskBarPresence taskBar_;
  std::map<QString, Scene> scenes_;
};

}  // namespace kd
