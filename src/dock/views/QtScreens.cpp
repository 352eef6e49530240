/*
 * Keeps a snapshot of Qt's screens and rebuilds it whole on each screen signal it connects to,
 * then calls the observers, so that they already find the new list in screens().
 */
#include "dock/views/QtScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace kd::dock {

QRectF screenFrame(const QRect& geometry, const QRect& primary) {
  // Flips y: a 1000 by 800 screen at (0, 0), with a primary 1100 high at (1000, 200), gets x =
  // -1000 and y = 200 + 1100 - 0 - 800 = 500.
  return QRect(geometry.x() - primary.x(), primary.y() + primary.height() - geometry.y() - geometry.height(),
               geometry.width(), geometry.height());
}

QtScreens::QtScreens() {
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    watch(screen);
    refresh();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, &QtScreens::refresh);
  connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &QtScreens::refresh);
  // screenAdded reports only later arrivals, so the screens already there are watched here.
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  refresh();
}

void QtScreens::watch(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, &QtScreens::refresh);
  connect(screen, &QScreen::refreshRateChanged, this, &QtScreens::refresh);
}

void QtScreens::refresh() {
  screens_.clear();
  QList<QScreen*> all = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) {
    all.removeAll(primary);
    all.prepend(primary);
  }
  const QRect primaryGeometry = primary ? primary->geometry() : QRect();
  for (const QScreen* screen : all) {
    screens_.push_back(
        {screenFrame(screen->geometry(), primaryGeometry), screen->devicePixelRatio(), screen->refreshRate()});
  }
  // Runs over a copy, since a callback may subscribe or unsubscribe and so change observers_
  // during the loop.
  for (const auto& [id, changed] : std::vector(observers_)) changed();
}

platform::Subscription QtScreens::onChange(std::function<void()> changed) {
  const int id = nextObserver_++;
  observers_.emplace_back(id, std::move(changed));
  return platform::Subscription(
      [this, id] { std::erase_if(observers_, [id](const auto& o) { return o.first == id; }); });
}

}  // namespace kd::dock
