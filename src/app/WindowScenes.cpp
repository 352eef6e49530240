#include "app/WindowScenes.h"

#include "artwork/compositor/ImageMemos.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>

#include <malloc.h>

#include <algorithm>

namespace kd {

QRect placedWindow(QSize size, const QRect& available) {
  const QRect inside = available.marginsRemoved(kWindowFrameAllowance);
  const QSize fitted = size.boundedTo(inside.size()).expandedTo(QSize(1, 1));
  QRect placed(QPoint(), fitted);
  placed.moveCenter(inside.center());
  // An area smaller than the frame allowance keeps the frame's top left on screen.
  placed.moveTopLeft(QPoint(std::max(placed.left(), inside.left()), std::max(placed.top(), inside.top())));
  return placed;
}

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
    // The pictures remembered for a closed window's frames and the pages the allocator keeps
    // for the next allocation (some 20 MB after the editor) would stay while the program
    // rests for hours, so they go.
    connect(scene.window, &QObject::destroyed, this, [this] {
      forgetRememberedPictures();
      emit windowClosed();
      QTimer::singleShot(1000, [] { malloc_trim(0); });
    });
    place(scene.window, id);
    // A window sized to its content grows as the content arrives, and may outgrow its place.
    scene.window->installEventFilter(this);
  }
  if (scene.window->isMinimized()) scene.window->setWindowState(scene.window->windowState() & ~Qt::WindowMinimized);
  scene.window->show();
  scene.window->raise();
  scene.window->activateWindow();
  return scene.window;
}

bool WindowScenes::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
    // The frame's new geometry is known once the event is handled.
    auto* window = static_cast<QWidget*>(watched);
    QTimer::singleShot(0, window, [window] { keepOnScreen(window); });
  }
  return QObject::eventFilter(watched, event);
}

QWidget* WindowScenes::window(const QString& id) const {
  const auto found = scenes_.find(id);
  return found == scenes_.end() ? nullptr : found->second.window.data();
}

bool WindowScenes::setPolicy(ActivationPolicy policy) {
  if (policy == ActivationPolicy::accessory && !trayAvailable_()) return false;
  policy_ = policy;
  taskBar_.setLeftOut(policy == ActivationPolicy::accessory);
  return true;
}

void WindowScenes::keepOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  // A maximized or full-screen window is where the user put it.
  if (screen == nullptr || !window->isVisible() || window->isMaximized() || window->isFullScreen()) return;
  const QRect available = screen->availableGeometry();
  if (available.contains(window->frameGeometry())) return;
  window->setGeometry(placedWindow(window->size(), available));
}

void WindowScenes::place(QWidget* window, const QString& id) const {
  // Others open on the editor's screen; the editor on the primary one.
  const QWidget* editor = id == "editor" ? nullptr : this->window("editor");
  const QScreen* screen = editor != nullptr ? editor->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QSize wanted =
      window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint().expandedTo(window->minimumSizeHint());
  wanted = wanted.expandedTo(window->minimumSize());
  if (wanted.isEmpty()) wanted = window->size();
  window->ensurePolished();
  if (QLayout* layout = window->layout()) {
    layout->activate();
    if (!window->testAttribute(Qt::WA_Resized)) wanted = wanted.expandedTo(layout->sizeHint());
  }
  window->setGeometry(placedWindow(wanted, screen->availableGeometry()));
}

}  // namespace kd
