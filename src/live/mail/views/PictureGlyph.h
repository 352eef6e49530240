// A picture read from a file when it is first painted, scaled to fit the glyph's frame
// and centred; nothing when the file is missing or unreadable.
#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace kd {

class PictureGlyph : public QWidget {
 public:
  explicit PictureGlyph(QWidget* parent = nullptr);

  const QString& path() const { return path_; }
  // Shows the file at `path` (empty: nothing) from the next paint.
  void setPath(const QString& path);
  // Whether the picture has been read yet.
  bool loaded() const { return picture_.has_value(); }

  QSize sizeHint() const override { return {24, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString path_;
  std::optional<QImage> picture_;
};

}  // namespace kd
