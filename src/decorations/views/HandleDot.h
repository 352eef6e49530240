// One draggable dot of the decoration handles: a circle with a thin dark rim, centred in
// a slightly larger frame that takes the pointer. A press starts the drag at once; every
// move reports the pointer's total travel since the press, in screen points. A dot that
// can be removed offers "Remove Point" in its context menu and to assistive tools.
#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <functional>

class QMenu;

namespace kd {

class HandleDot : public QWidget {
  Q_OBJECT
 public:
  struct Look {
    double diameter = 7;
    QColor fill = Qt::white;
    double lineWidth = 1.2;
  };
  struct Events {
    std::function<void(QPointF translation)> changed;
    std::function<void()> ended;
    std::function<void()> remove;  // unset: the dot cannot be removed
  };

  static constexpr const char* removeTitle = "Remove Point";

  HandleDot(int frameSide, const QString& accessibleName, Events events, QWidget* parent = nullptr);

  void setLook(const Look& look);
  const Look& look() const { return look_; }
  // Centres the dot's frame on `point` of its parent.
  void centerOn(QPointF point);
  bool removable() const { return static_cast<bool>(events_.remove); }
  void remove() const;
  // The menu the dot opens on a context click; null when it cannot be removed.
  QMenu* menu() const { return menu_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  Events events_;
  Look look_;
  QPointF pressed_;  // global position of the press
  bool dragging_ = false;
  QMenu* menu_ = nullptr;
};

}  // namespace kd
