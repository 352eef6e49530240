// The stand-in Dock's tile of this program: it keeps the content picture and counts the
// redraws, for the stand-in Dock window to draw and for tests to read.
#pragma once

#include "platform/desktop/DockTile.h"

#include <QObject>

namespace kd::platform {

class StandInDockTile final : public QObject, public DockTile {
  Q_OBJECT
 public:
  // As the stand-in Dock window shows the tile, else the Dock's usual 128 points.
  QSize size() const override { return shown_.isEmpty() ? QSize(128, 128) : shown_; }
  // Set by the window that shows the tile; empty while none does.
  void setShownSize(QSize size) { shown_ = size; }
  void display(const QImage& image) override {
    content_ = image;
    ++redraws_;
    emit changed();
  }

  // The picture on show; null while the tile shows the application icon.
  const QImage& content() const { return content_; }
  int redraws() const { return redraws_; }

 signals:
  void changed();

 private:
  QImage content_;
  int redraws_ = 0;
  QSize shown_;
};

}  // namespace kd::platform
