// The view of the Messages live icon, for the editor's samples: the bubble picture
// drawn at the widget's device pixel ratio. The owner sets the picture's fields and
// calls update().
#pragma once

#include "live/messages/tiles/BubblePicture.h"

#include <QWidget>

namespace kd {

class BubbleView final : public QWidget {
 public:
  explicit BubbleView(const Renderers& renderers, QWidget* parent = nullptr);

  BubblePicture& picture() { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BubblePicture picture_;
};

}  // namespace kd
