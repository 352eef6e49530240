// An image stretched over a fixed square that reports where it was clicked, in its own
// coordinates from the top-left corner.
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace kd {

class SamplingImage : public QWidget {
  Q_OBJECT
 public:
  SamplingImage(int side, QWidget* parent = nullptr);

  const QImage& image() const { return image_; }
  void setImage(const QImage& image);

 signals:
  void clicked(QPointF at);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage image_;
};

}  // namespace kd
